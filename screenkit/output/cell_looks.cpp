// The per-terminal tables.
#include "cell_looks.h"

namespace {

bool same_caps(const TerminalCaps& a, const TerminalCaps& b) {
    return a.utf8 == b.utf8 && a.rep == b.rep && a.rep_utf8 == b.rep_utf8 && a.colour == b.colour &&
           a.legacy == b.legacy;
}

}  // namespace

void update_cell_looks(CellLooks& looks, const TerminalCaps& caps) {
    if (looks.built && same_caps(looks.built_for, caps)) return;
    looks.glyphs = build_glyph_table(caps);
    for (std::size_t attr = 0; attr < looks.styles.size(); ++attr)
        looks.styles[attr] = style_for(caps, static_cast<std::uint8_t>(attr));
    looks.ascii_plain_in = charset_bit_all;
    looks.ascii_repeats = false;
    for (std::size_t g = first_printable_ascii; g <= last_printable_ascii; ++g) {
        const Glyph& glyph = looks.glyphs[g];
        looks.ascii_plain_in &= glyph.len == 1 && static_cast<unsigned char>(glyph.bytes[0]) == g ? glyph.plain_in : 0;
        looks.ascii_repeats = looks.ascii_repeats || glyph.repeats;
    }
    bool all = true, none = true, one_byte = true;
    for (std::size_t g = 0; g < looks.glyphs.size(); ++g) {
        const bool repeats = looks.glyphs[g].repeats;
        all = all && repeats;
        none = none && !repeats;
        one_byte = one_byte && repeats == is_nul_or_printable_ascii(static_cast<std::uint8_t>(g));
    }
    looks.repeated = all ? RepeatedGlyphs::All : none ? RepeatedGlyphs::None
                   : one_byte ? RepeatedGlyphs::OneByte : RepeatedGlyphs::Mixed;
    looks.built_for = caps;
    looks.built = true;
}
