// Reading text and colours back from a screen model in tests.
#pragma once

#include <string>

#include "console.h"

// The 80 glyphs of a row as raw code page 437 bytes.
inline std::string row_text(const ScreenModel& s, int row) {
    std::string out;
    for (int c = 1; c <= screen_cols; ++c) out += static_cast<char>(s.at(row, c).glyph);
    return out;
}

// A row without its trailing spaces.
inline std::string row_trimmed(const ScreenModel& s, int row) {
    std::string out = row_text(s, row);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// Column of the last non-space glyph of a row, 0 for a blank row.
inline int last_column(const ScreenModel& s, int row) {
    return static_cast<int>(row_trimmed(s, row).size());
}

// Column of the first non-space glyph of a row, 0 for a blank row.
inline int first_column(const ScreenModel& s, int row) {
    std::string t = row_text(s, row);
    auto p = t.find_first_not_of(' ');
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

inline std::string cell_range(const ScreenModel& s, int row, int from, int to) {
    return row_text(s, row).substr(static_cast<std::size_t>(from - 1),
                                   static_cast<std::size_t>(to - from + 1));
}
