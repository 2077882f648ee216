// What the renderer may rely on in the terminal it draws on.
#pragma once

#include <array>

#include "console.h"

struct TerminalCaps {
    int rows = screen_rows;  // the terminal's size; the model is clipped to it
    int cols = screen_cols;
    bool utf8 = true;         // glyphs as UTF-8; otherwise VT100 line drawing
    bool rep = false;         // the terminal proved it repeats ASCII characters with ESC [ n b
    bool rep_utf8 = false;    // ... and multi-byte characters too
    bool colour = true;       // false: no colour sequences (NO_COLOR); reverse and bold instead
    bool lf_moves_down = true;  // LF moves straight down (no CR added by the tty)
    std::array<char, 256> legacy{};  // byte of the locale for glyphs >= 128 (0: none)
};
