// When two cells look the same on the terminal: the renderer skips a cell
// whose shown look equals the model's.
#pragma once

#include "console.h"
#include "terminal_caps.h"
#include "text_style.h"

inline bool is_blank(const Cell& c) { return c.glyph == ' ' || c.glyph == 0; }

// Same glyph in the same style; blanks only by their background.
inline bool looks_same(const TerminalCaps& caps, const Cell& shown, const Cell& wanted) {
    if (shown == wanted) return true;
    const bool blank = is_blank(shown);
    if (blank != is_blank(wanted)) return false;
    if (blank) return same_background(style_for(caps, shown.attr), style_for(caps, wanted.attr));
    return shown.glyph == wanted.glyph && style_for(caps, shown.attr) == style_for(caps, wanted.attr);
}

// A blank as an erase leaves it: the default background and no reverse
// video, which with colour or without is background 0.
inline bool looks_erased(const Cell& c) { return is_blank(c) && (c.attr & 0x70) == 0; }
