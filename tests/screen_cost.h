// What changing screens costs at the least: the UTF-8 bytes of the cells
// that change from one screen to the next.
#pragma once

#include <vector>

#include "console.h"
#include "cp437.h"

inline std::size_t glyph_bytes(std::uint8_t g) {
    char buf[4];
    return g >= 0x20 && g < 0x7F ? 1 : encode_utf8(cp437_unicode[g], buf);
}

// Blank cells look alike whatever their foreground colour.
inline bool looks_changed(const Cell& a, const Cell& b) {
    const bool blank_a = a.glyph == ' ' || a.glyph == 0;
    const bool blank_b = b.glyph == ' ' || b.glyph == 0;
    return blank_a && blank_b ? (a.attr & 0x70) != (b.attr & 0x70) : a != b;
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
