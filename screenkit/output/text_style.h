// Colours and renditions on the wire. A PC attribute maps to one terminal
// style: normal text (7 on 0) in the terminal's own colours, background 0 as
// the terminal's default background, other colours by their ANSI numbers;
// without colour, any background as reverse video and any other foreground
// on background 0 as bold.
#pragma once

#include <bit>
#include <cstdint>

#include "byte_buffer.h"
#include "terminal_caps.h"

inline constexpr int default_colour = -1;

struct TextStyle {
    std::int8_t fg = default_colour;  // PC colour 0-15, or the terminal's default
    std::int8_t bg = default_colour;  // PC colour 1-7, or the terminal's default
    bool bold = false;
    bool reverse = false;

    // As one 32-bit number: one compare in the hot loops.
    friend constexpr bool operator==(const TextStyle& a, const TextStyle& b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }
};
static_assert(sizeof(TextStyle) == sizeof(std::uint32_t));

inline TextStyle style_for(const TerminalCaps& caps, std::uint8_t attr) {
    constexpr int normal_fg = normal_attr & 0x0F;
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    TextStyle s;
    if (!caps.colour) {
        s.reverse = bg != 0;
        s.bold = bg == 0 && fg != normal_fg;
        return s;
    }
    if (bg != 0) s.bg = static_cast<std::int8_t>(bg);
    if (bg != 0 || fg != normal_fg) s.fg = static_cast<std::int8_t>(fg);
    return s;
}

// A blank cell in `shown` looks like a blank written in `wanted`: the same
// background, and the same reverse video.
inline bool same_background(const TextStyle& shown, const TextStyle& wanted) {
    return shown.bg == wanted.bg && shown.reverse == wanted.reverse;
}

// Appends the shortest SGR sequence that changes `from` to `to`; `from` is
// null when the terminal's current style is unknown. Nothing when equal.
void add_style_change(OutBuffer& out, const TextStyle* from, const TextStyle& to);
