// How every cell looks and what it costs on one terminal: each glyph's bytes
// and each attribute's style, worked out once when the terminal's
// capabilities change, so that drawing only looks them up.
#pragma once

#include <array>
#include <cstdint>

#include "console.h"
#include "glyph_encoding.h"
#include "terminal_caps.h"
#include "text_style.h"

// Which glyphs the terminal repeats, as a class the vector loops can test.
enum class RepeatedGlyphs : std::uint8_t { None, All, OneByte, Mixed };

struct CellLooks {
    GlyphTable glyphs{};
    std::array<TextStyle, 256> styles{};
    // The character sets (as Glyph::plain_in) in which every printable
    // ASCII glyph goes out as its own byte; 0 when one does not.
    std::uint8_t ascii_plain_in = 0;
    // Whether the terminal repeats a printable ASCII glyph (one byte each:
    // all or none of them).
    bool ascii_repeats = false;
    // OneByte: those of NUL and printable ASCII, and no others.
    RepeatedGlyphs repeated = RepeatedGlyphs::Mixed;
    TerminalCaps built_for;  // the capabilities the tables were built for
    bool built = false;
};

// A cell as one number, for the hot loops: one compare instead of two.
constexpr std::uint16_t cell_bits(const Cell& c) { return static_cast<std::uint16_t>(c.glyph | c.attr << 8); }
constexpr bool same_bits(const Cell& a, const Cell& b) { return cell_bits(a) == cell_bits(b); }

// Whether the looks' class has `glyph` repeated: false where the class is
// Mixed, which names no glyph.
constexpr bool repeated_by_class(const CellLooks& looks, std::uint8_t glyph) {
    switch (looks.repeated) {
        case RepeatedGlyphs::All: return true;
        case RepeatedGlyphs::OneByte: return is_nul_or_printable_ascii(glyph);
        case RepeatedGlyphs::None:
        case RepeatedGlyphs::Mixed: break;
    }
    return false;
}

// Builds the tables anew when `caps` differ from those they were built for.
void update_cell_looks(CellLooks& looks, const TerminalCaps& caps);

// Same glyph in the same style; blanks only by their background.
inline bool looks_same(const CellLooks& looks, const Cell& shown, const Cell& wanted) {
    if (same_bits(shown, wanted)) return true;
    const bool blank = is_blank(shown);
    if (blank != is_blank(wanted)) return false;
    const TextStyle& a = looks.styles[shown.attr];
    const TextStyle& b = looks.styles[wanted.attr];
    if (blank) return same_background(a, b);
    return shown.glyph == wanted.glyph && a == b;
}
