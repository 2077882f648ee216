// A code page 437 glyph as the terminal gets it: UTF-8, or in an 8-bit
// locale the VT100 line-drawing set and the locale's own bytes. The table of
// all 256 is worked out once for a terminal and then only looked up.
#pragma once

#include <array>
#include <cstdint>

#include "terminal_caps.h"

// The character set a glyph is drawn in; UTF-8 needs none.
enum class CharSet : std::uint8_t { Either, Ascii, LineDrawing };

// Eight bytes, so that an entry loads as one word and its bytes copy as one
// block of four.
struct alignas(8) Glyph {
    char bytes[4];
    std::uint8_t len;
    CharSet set;
    bool repeats;  // the terminal proved it repeats this glyph with ESC [ n b
    // The character sets, as charset_bit has them, that let its bytes alone
    // draw it: all for a glyph in either set, else its own.
    std::uint8_t plain_in;
};

constexpr std::uint8_t charset_bit(CharSet set) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(set)); }
inline constexpr std::uint8_t first_printable_ascii = 0x20;
inline constexpr std::uint8_t last_printable_ascii = 0x7E;
constexpr bool is_printable_ascii(std::uint8_t glyph) {
    return glyph >= first_printable_ascii && glyph <= last_printable_ascii;
}
// The glyphs that go out as one byte of their own wherever ASCII does, and
// that a terminal repeating ASCII repeats.
constexpr bool is_nul_or_printable_ascii(std::uint8_t glyph) { return glyph == 0 || is_printable_ascii(glyph); }

// The plain_in of a glyph in either set.
inline constexpr std::uint8_t charset_bit_all = 0xFF;

using GlyphTable = std::array<Glyph, 256>;

GlyphTable build_glyph_table(const TerminalCaps& caps);
