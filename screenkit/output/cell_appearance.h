// When two cells look the same on the terminal: the renderer skips a cell
// whose shown look equals the model's.
#pragma once

#include "console.h"
#include "terminal_caps.h"
#include "text_style.h"

// Same glyph in the same style; blanks only by their background.
inline bool looks_same(const TerminalCaps& caps, const Cell& shown, const Cell& wanted) {
    if (shown == wanted) return true;
    const bool blank = is_blank(shown);
    if (blank != is_blank(wanted)) return false;
    if (blank) return same_background(style_for(caps, shown.attr), style_for(caps, wanted.attr));
    return shown.glyph == wanted.glyph && style_for(caps, shown.attr) == style_for(caps, wanted.attr);
}
