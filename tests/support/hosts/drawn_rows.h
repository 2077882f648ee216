// What a program has drawn on a bare pty, as text: its output so far
// applied to the test terminal model.
#pragma once

#include <string>

#include "vt_screen.h"

// Row `r` of the screen the output leaves, trailing blanks trimmed
// (anything past ASCII shown as '?').
inline std::string drawn_row(const std::string& output, int r) {
    VtScreen screen;
    screen.apply(output);
    std::string text;
    for (int c = 1; c <= screen.cols; ++c) {
        const char32_t ch = screen.at(r, c).ch;
        text += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}
