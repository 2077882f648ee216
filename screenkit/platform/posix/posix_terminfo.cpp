// The terminfo entry search.
#include "posix_terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

    void clear() {
        len = 0;
        fits = true;
    }
    void add(std::string_view part) {
        if (part.empty()) return;  // an empty view's data may be null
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
    // Static, not on the stack: only the pages an entry fills are touched
    // (one for most entries, which are under 4 KiB).
    alignas(4096) static std::array<std::uint8_t, max_entry_bytes> entry;
    std::size_t len = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Up to the size fstat gave: no read more to find the end.
        const std::size_t size = std::min(entry.size(), static_cast<std::size_t>(st.st_size));
        while (len < size) {
            const ssize_t n = read(fd, entry.data() + len, size - len);
            if (n <= 0) break;
            len += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    return terminfo_cursor_addressing(entry.data(), len);
}

// The entry for `term` in one directory (given in one or two pieces),
// under its first letter or that letter's two hex digits (as some systems
// file them). One path buffer for both tries and none in the callers: a
// deep stack of them would touch pages of stack at every start.
CursorAddressing in_dir(std::string_view dir, std::string_view dir_rest, const char* term) {
    if (dir.empty()) return CursorAddressing::Unknown;
    const std::string_view name(term);
    constexpr char hex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const char digits[2] = {hex[first >> 4], hex[first & 0x0F]};
    Path path;
    for (std::string_view subdir : {name.substr(0, 1), std::string_view(digits, 2)}) {
        path.clear();
        path.add(dir);
        path.add(dir_rest);
        path.add("/");
        path.add(subdir);
        path.add("/");
        path.add(name);
        if (CursorAddressing a = read_entry(path); a != CursorAddressing::Unknown) return a;
    }
    return CursorAddressing::Unknown;
}

// Directories already searched: each is searched once, however often a
// list names it. Past `remembered_dirs` distinct ones a repeat is searched
// again (right, only slower).
constexpr std::size_t remembered_dirs = 64;

struct Searched {
    std::array<std::string_view, remembered_dirs> dirs{};
    std::size_t count = 0;
    bool system = false;  // the system's directories

    // True the first time `dir` comes.
    bool first_time(std::string_view dir) {
        for (std::size_t i = 0; i < count; ++i)
            if (dirs[i] == dir) return false;
        if (count < dirs.size()) dirs[count++] = dir;
        return true;
    }
};

CursorAddressing in_system_dirs(const char* term, Searched& searched) {
    if (searched.system) return CursorAddressing::Unknown;
    searched.system = true;
    for (const char* dir : system_dirs)
        if (searched.first_time(dir))
            if (CursorAddressing a = in_dir(dir, {}, term); a != CursorAddressing::Unknown) return a;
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
        if (CursorAddressing a = in_dir(dir, {}, term); a != CursorAddressing::Unknown) return a;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        if (CursorAddressing a = in_dir(home, "/.terminfo", term); a != CursorAddressing::Unknown) return a;
    }
    Searched searched;
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr) {
        for (const char* at = dirs;;) {
            const char* colon = std::strchr(at, ':');
            const std::size_t len = colon != nullptr ? static_cast<std::size_t>(colon - at) : std::strlen(at);
            const std::string_view dir(at, len);
            CursorAddressing a = CursorAddressing::Unknown;
            if (dir.empty()) {
                a = in_system_dirs(term, searched);
            } else if (searched.first_time(dir)) {
                a = in_dir(dir, {}, term);
            }
            if (a != CursorAddressing::Unknown) return a;
            if (colon == nullptr) break;
            at = colon + 1;
        }
    }
    return in_system_dirs(term, searched);
}
