// A code page 437 glyph as the terminal gets it: UTF-8 from a table built at
// compile time, or in an 8-bit locale the VT100 line-drawing set and the
// locale's own bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cp437.h"
#include "terminal_caps.h"

// Eight bytes, so that a table entry loads as one word.
struct alignas(8) Glyph {
    char bytes[4];
    std::uint8_t len;
    std::int8_t line_set;  // 1 line drawing, 0 ASCII, -1 either will do

    std::string_view view() const { return {bytes, len}; }
};

namespace glyph_detail {

constexpr Glyph utf8_glyph(char32_t c) {
    Glyph g{{}, 1, -1};
    if (c < 0x80) {
        g.bytes[0] = static_cast<char>(c);
    } else if (c < 0x800) {
        g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        g.len = 2;
    } else {
        g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        g.len = 3;
    }
    return g;
}

// Code page 437 lies inside the Basic Multilingual Plane: three bytes at most.
inline constexpr std::array<Glyph, 256> utf8_glyphs = [] {
    std::array<Glyph, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = utf8_glyph(cp437_unicode[i]);
    return table;
}();

}  // namespace glyph_detail

// In an 8-bit locale: line glyphs from the line-drawing set, others as the
// locale's byte or '?'.
Glyph encode_legacy_glyph(const TerminalCaps& caps, std::uint8_t glyph);

inline Glyph encode_glyph(const TerminalCaps& caps, std::uint8_t glyph) {
    return caps.utf8 ? glyph_detail::utf8_glyphs[glyph] : encode_legacy_glyph(caps, glyph);
}

// How many bytes the glyph costs on the terminal.
inline int glyph_length(const TerminalCaps& caps, std::uint8_t glyph) {
    return caps.utf8 ? glyph_detail::utf8_glyphs[glyph].len : 1;
}
