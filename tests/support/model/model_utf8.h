// Text as UTF-8: a code point, and a screen model row for comparing with
// text written in its real glyphs.
#pragma once

#include <string>

#include "console.h"
#include "cp437.h"

// One code point as UTF-8.
inline std::string utf8_of(char32_t c) {
    char bytes[4];
    return std::string(bytes, encode_utf8(c, bytes));
}

inline std::string row_utf8(const ScreenModel& s, int row, int from = 1, int to = screen_cols) {
    std::string out;
    for (int c = from; c <= to; ++c) {
        char bytes[4];
        out.append(bytes, encode_utf8(cp437_unicode[s.at(row, c).glyph], bytes));
    }
    return out;
}
