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
    if (is_blank(shown) && is_blank(wanted))
        return same_background(style_for(caps, shown.attr), style_for(caps, wanted.attr));
    return shown.glyph == wanted.glyph && style_for(caps, shown.attr) == style_for(caps, wanted.attr);
}

// A blank as an erase leaves it: default background, no reverse video.
inline bool looks_erased(const TerminalCaps& caps, const Cell& c) {
    return is_blank(c) && same_background(style_for(caps, c.attr), TextStyle{});
}
