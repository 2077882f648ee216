// The terminfo entry search.
#include "posix_terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// A compiled entry is at most this long (the extended-number form's limit).
constexpr std::size_t max_entry_bytes = 32768;
constexpr std::size_t max_path_bytes = 4096;
constexpr std::size_t max_term_bytes = 255;

constexpr const char* system_dirs[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// A path put together piece by piece, NUL-terminated; `fits` turns false
// when a piece does not fit. Built by hand: the formatted-output functions
// would bring much of the C library's code into memory at every start.
struct Path {
    char text[max_path_bytes];
    std::size_t len = 0;
    bool fits = true;

    void add(std::string_view part) {
        if (!fits || part.size() >= sizeof text - len) {
            fits = false;
            return;
        }
        std::memcpy(text + len, part.data(), part.size());
        len += part.size();
        text[len] = '\0';
    }
};

// The answer of the entry at `path`; Unknown when there is none.
CursorAddressing read_entry(const Path& path) {
    if (!path.fits) return CursorAddressing::Unknown;
    const int fd = open(path.text, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return CursorAddressing::Unknown;
    struct stat st {};
    // Static, not on the stack: only the pages an entry fills are touched.
    static std::array<std::uint8_t, max_entry_bytes> entry;
    std::size_t len = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (len < entry.size()) {
            const ssize_t n = read(fd, entry.data() + len, entry.size() - len);
            if (n <= 0) break;
            len += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    return terminfo_cursor_addressing(entry.data(), len);
}

// The entry for `term` in one directory, under its first letter or that
// letter's two hex digits (as some systems file them).
CursorAddressing in_dir(const char* dir, std::size_t dir_len, const char* term) {
    if (dir_len == 0) return CursorAddressing::Unknown;
    const std::string_view name(term);
    Path by_letter;
    by_letter.add({dir, dir_len});
    by_letter.add("/");
    by_letter.add(name.substr(0, 1));
    by_letter.add("/");
    by_letter.add(name);
    if (CursorAddressing a = read_entry(by_letter); a != CursorAddressing::Unknown) return a;
    constexpr char hex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const char digits[2] = {hex[first >> 4], hex[first & 0x0F]};
    Path by_hex;
    by_hex.add({dir, dir_len});
    by_hex.add("/");
    by_hex.add({digits, 2});
    by_hex.add("/");
    by_hex.add(name);
    return read_entry(by_hex);
}

CursorAddressing in_system_dirs(const char* term) {
    for (const char* dir : system_dirs)
        if (CursorAddressing a = in_dir(dir, std::strlen(dir), term); a != CursorAddressing::Unknown) return a;
    return CursorAddressing::Unknown;
}

bool names_an_entry(const char* term) {
    const std::size_t len = std::strlen(term);
    return len > 0 && len <= max_term_bytes && std::strchr(term, '/') == nullptr && std::strcmp(term, ".") != 0 &&
           std::strcmp(term, "..") != 0;
}

}  // namespace

CursorAddressing term_cursor_addressing(const char* term) {
    if (term == nullptr || !names_an_entry(term)) return CursorAddressing::Unknown;
    if (const char* dir = std::getenv("TERMINFO"); dir != nullptr) {
        if (CursorAddressing a = in_dir(dir, std::strlen(dir), term); a != CursorAddressing::Unknown) return a;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        Path dir;
        dir.add(home);
        dir.add("/.terminfo");
        if (dir.fits) {
            if (CursorAddressing a = in_dir(dir.text, dir.len, term); a != CursorAddressing::Unknown) return a;
        }
    }
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr) {
        for (const char* at = dirs;;) {
            const char* colon = std::strchr(at, ':');
            const std::size_t len = colon != nullptr ? static_cast<std::size_t>(colon - at) : std::strlen(at);
            CursorAddressing a = len == 0 ? in_system_dirs(term) : in_dir(at, len, term);
            if (a != CursorAddressing::Unknown) return a;
            if (colon == nullptr) break;
            at = colon + 1;
        }
    }
    return in_system_dirs(term);
}
