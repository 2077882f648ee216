// What changing screens costs: as the renderer sends it, and at the least: the UTF-8 bytes of the cells
// that change from one screen to the next.
#pragma once

#include <vector>

#include "console.h"
#include "cp437.h"
#include "renderer.h"

inline std::size_t glyph_bytes(std::uint8_t g) {
    char buf[4];
    return g >= 0x20 && g < 0x7F ? 1 : encode_utf8(cp437_unicode[g], buf);
}

// Blank cells look alike whatever their foreground colour.
inline bool looks_changed(const Cell& a, const Cell& b) {
    return is_blank(a) && is_blank(b) ? (a.attr & background_mask) != (b.attr & background_mask) : a != b;
}

// Starting from a blank screen.
inline std::size_t changed_cell_bytes(const std::vector<ScreenModel>& frames) {
    ScreenModel prev;
    std::size_t total = 0;
    for (const ScreenModel& f : frames) {
        for (std::size_t i = 0; i < f.cells.size(); ++i)
            if (looks_changed(prev.cells[i], f.cells[i])) total += glyph_bytes(f.cells[i].glyph);
        prev = f;
    }
    return total;
}

// The bytes the renderer sends to take a terminal with the given
// capabilities through the screens, starting from an unknown terminal.
inline std::size_t rendered_bytes(const std::vector<ScreenModel>& frames, const TerminalCaps& caps) {
    static Renderer r;  // large: kept out of the stack
    r.caps = caps;
    renderer_invalidate(r);
    std::size_t total = 0;
    for (const ScreenModel& f : frames) total += render(r, f).size();
    return total;
}

// xterm: the repeat sequence works for every character.
inline TerminalCaps xterm_caps() {
    TerminalCaps caps;
    caps.rep = true;
    caps.rep_utf8 = true;
    return caps;
}
