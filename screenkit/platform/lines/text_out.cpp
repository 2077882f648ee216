// Text lines in the locale's character set.
#include "text_out.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "caps_decision.h"
#include "cp437.h"
#include "locale_bytes.h"

int write_all(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            // An interrupted call wrote nothing, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

void TextOut::start(int fd) {
    fd_ = fd;
    // nl_langinfo reports on the locale in force, so the environment's must be set first.
    std::setlocale(LC_CTYPE, "");
    TerminalFacts facts;
    facts.utf8_locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    take_locale_bytes(facts);
    utf8_ = facts.utf8_locale;
    glyphs_ = build_glyph_table(decide_caps(facts));
}

void TextOut::put(const char* bytes, std::size_t n) {
    // Flushing empties the buffer even after a failed write, so the copy stays in bounds as long
    // as one piece fits the whole buffer.
    if (len_ + n > buf_.size()) flush();
    std::memcpy(buf_.data() + len_, bytes, n);
    len_ += n;
}

void TextOut::text(std::string_view cp437_text) {
    for (char c : cp437_text) {
        // A signed char above 0x7F would give a negative index into the glyph table.
        const auto glyph = static_cast<std::uint8_t>(c);
        if (vt100_line_char(glyph) != 0) {
            put(" ", 1);
        } else {
            const Glyph& g = glyphs_[glyph];
            put(g.bytes, g.len);
        }
    }
}

void TextOut::end_line() { put("\n", 1); }

void TextOut::line(std::string_view text_line) {
    text(text_line);
    end_line();
}

bool TextOut::flush() {
    // The first error sticks: later flushes write nothing and drop their text, so output does not
    // resume after a gap.
    if (error_ == 0 && len_ > 0) error_ = write_all(fd_, buf_.data(), len_);
    len_ = 0;
    return error_ == 0;
}
