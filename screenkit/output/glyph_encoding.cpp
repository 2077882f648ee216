// The glyph table of a terminal.
#include "glyph_encoding.h"

#include "cp437.h"
#include "utf8.h"

namespace {

// Bytes 0x80 to 0x9F are C1 control codes to an 8-bit terminal.
bool is_c1_control(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u >= 0x80 && u <= 0x9F;
}

// Code page 437 lies inside the Basic Multilingual Plane: three bytes at
// most. Built at compile time, so that start-up only copies it.
constexpr GlyphTable utf8_glyphs = [] {
    GlyphTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = Glyph{{}, 1, CharSet::Either, false, 0};
        table[i].len = static_cast<std::uint8_t>(encode_utf8(cp437_unicode[i], table[i].bytes));
    }
    return table;
}();

// Line glyphs from the line-drawing set, others as the locale's byte or '?'.
Glyph legacy_glyph(const TerminalCaps& caps, std::uint8_t g) {
    Glyph out{{}, 1, CharSet::Ascii, false, 0};
    if (char line = vt100_line_char(g)) {
        out.set = CharSet::LineDrawing;
        out.bytes[0] = line;
    } else if (is_blank(Cell{g, normal_attr})) {
        out.bytes[0] = ' ';
        out.set = CharSet::Either;  // a space in either set
    } else if (g >= 0x20 && g < 0x7F) {
        out.bytes[0] = static_cast<char>(g);
    } else {
        const char b = g >= 0x80 ? caps.legacy[g] : 0;
        out.bytes[0] = b != 0 && !is_c1_control(b) ? b : '?';
    }
    return out;
}

}  // namespace

GlyphTable build_glyph_table(const TerminalCaps& caps) {
    GlyphTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto g = static_cast<std::uint8_t>(i);
        Glyph& glyph = table[i];
        glyph = caps.utf8 ? utf8_glyphs[i] : legacy_glyph(caps, g);
        glyph.repeats = glyph.len == 1 ? caps.rep : caps.rep_utf8;
        glyph.plain_in = glyph.set == CharSet::Either ? charset_bit_all : charset_bit(glyph.set);
    }
    return table;
}
