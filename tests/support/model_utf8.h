// A screen model row as UTF-8, for comparing with text written in its real glyphs.
#pragma once

#include <string>

#include "console.h"
#include "cp437.h"

inline std::string row_utf8(const ScreenModel& s, int row, int from = 1, int to = screen_cols) {
    std::string out;
    for (int c = from; c <= to; ++c) {
        char bytes[4];
        out.append(bytes, encode_utf8(cp437_unicode[s.at(row, c).glyph], bytes));
    }
    return out;
}
