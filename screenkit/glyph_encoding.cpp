// Glyph encoding for the renderer: a table built at compile time for UTF-8,
// the line-drawing set and the locale's table otherwise.
#include "glyph_encoding.h"

#include <array>

#include "cp437.h"

namespace {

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
constexpr std::array<Glyph, 256> utf8_glyphs = [] {
    std::array<Glyph, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = utf8_glyph(cp437_unicode[i]);
    return table;
}();

// Bytes 0x80 to 0x9F are C1 control codes to an 8-bit terminal.
bool is_c1_control(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u >= 0x80 && u <= 0x9F;
}

}  // namespace

Glyph encode_glyph(const TerminalCaps& caps, std::uint8_t g) {
    if (caps.utf8) return utf8_glyphs[g];
    Glyph out{{}, 1, 0};
    if (char line = vt100_line_char(g)) {
        out.line_set = 1;
        out.bytes[0] = line;
    } else if (g == 0 || g == ' ') {
        out.bytes[0] = ' ';
        out.line_set = -1;  // a space in either set
    } else if (g >= 0x20 && g < 0x7F) {
        out.bytes[0] = static_cast<char>(g);
    } else {
        const char b = g >= 0x80 ? caps.legacy[g] : 0;
        out.bytes[0] = b != 0 && !is_c1_control(b) ? b : '?';
    }
    return out;
}

int glyph_length(const TerminalCaps& caps, std::uint8_t g) { return caps.utf8 ? utf8_glyphs[g].len : 1; }
