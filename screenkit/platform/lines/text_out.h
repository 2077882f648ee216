// Lines of code page 437 text written to a descriptor in the locale's
// character set: UTF-8 where the locale says so, otherwise the locale's own
// byte for each glyph it has and '?' for the rest. Line glyphs never go out
// as such (an 8-bit terminal would need a character set switched in for
// them): a blank stands for each. No escape sequence, no control byte but
// the line end.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "glyph_encoding.h"
#include "screen_words.h"

class TextOut final : public LineSink {
public:
    // Takes the character set from the environment's locale.
    void start(int fd);
    // Whether that locale is UTF-8.
    bool utf8() const { return utf8_; }

    void line(std::string_view text) override;
    // Text without a line end, and a line end alone.
    void text(std::string_view cp437_text);
    void end_line();
    // Writes what is buffered; false once a write has failed.
    bool flush();
    // The error of the write that failed; 0 while none has.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool utf8_ = false;
    GlyphTable glyphs_{};
    std::array<char, 8192> buf_{};
    std::size_t len_ = 0;
    int error_ = 0;

    void put(const char* bytes, std::size_t n);
};

// Writes all of data to fd, through interruptions and short writes; the
// error number of a failed write, or 0.
int write_all(int fd, const char* data, std::size_t len);
