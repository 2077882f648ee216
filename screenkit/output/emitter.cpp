// Terminal bytes for the renderer.
#include "emitter.h"

#include <cstring>

#include "cell_words.h"

void emit_style(Emitter& e, const TextStyle& style) {
    if (e.state.style_known && e.state.style == style) return;
    add_style_change(e.out, e.state.style_known ? &e.state.style : nullptr, style);
    e.state.style = style;
    e.state.style_known = true;
}

void emit_char_set(Emitter& e, CharSet set) {
    if (set == CharSet::Either || e.state.char_set == set) return;
    e.out.add(set == CharSet::LineDrawing ? "\x1b(0" : "\x1b(B");
    e.state.char_set = set;
}

void emit_cursor_visibility(Emitter& e, bool shown) {
    if (e.state.visibility_known && e.state.cursor_shown == shown) return;
    e.out.add(shown ? "\x1b[?25h" : "\x1b[?25l");
    e.state.cursor_shown = shown;
    e.state.visibility_known = true;
}

namespace {

// The glyph `count` times: a repeat sequence where proven and shorter.
void add_copies(OutBuffer& out, const Glyph& glyph, int count) {
    if (count <= 0) return;
    out.add_short(glyph.bytes, glyph.len);
    const int rest = count - 1;
    if (rest > 0 && glyph.repeats && csi_length(rest) < glyph.len * rest) {
        out.add("\x1b[");
        if (rest != 1) out.add_number(rest);
        out.add('b');
    } else {
        for (int k = 0; k < rest; ++k) out.add_short(glyph.bytes, glyph.len);
    }
}

// After writing up to the terminal's last column the cursor waits to wrap
// (or has wrapped): its place is no longer known.
void advance_cursor(Emitter& e, int count) {
    const int next = e.state.cursor.col + count;
    if (next > e.caps.cols) {
        e.state.cursor.known = false;
    } else {
        e.state.cursor.col = next;
    }
}

}  // namespace

namespace {

// Writes cells from cells[k] on, up to `count`, for as long as each goes
// out as its own glyph's bytes alone: no character set to select, no
// repeat to weigh, not the corner cell. Returns where it stopped. Four
// cells at a time where no three equal cells meet and no pair crosses into
// the next four: two equal cells go out as two glyphs whether the terminal
// repeats or not (ESC [ b is never shorter than one glyph). The length is
// kept in a local, as the stores of bytes could alias it.
int add_plain_cells(Emitter& e, const Cell* cells, int k, int count, int corner) {
    OutBuffer& out = e.out;
    if (out.data.size() - out.len < static_cast<std::size_t>(count - k) * sizeof(Glyph::bytes)) return k;
    char* o = out.data.data() + out.len;
    const Glyph* glyphs = e.looks.glyphs.data();
    const std::uint8_t shown = charset_bit(e.state.char_set);
    const int words_end = corner >= k && corner < count ? corner : count;
    const auto put = [&o](const Glyph& glyph) {
        std::memcpy(o, glyph.bytes, sizeof glyph.bytes);
        o += glyph.len;
    };
    for (;;) {
#if defined(__GNUC__)
        // Eight printable ASCII cells, where the terminal takes them as
        // their own bytes: the cells' low bytes are the glyphs' bytes.
        if (cell_vectors && !e.cell_by_cell && (e.looks.ascii_plain_in & shown) != 0) {
            for (; k + cells_per_vector < words_end; k += cells_per_vector) {
                const CellVector w = load_vector(cells + k);
                if (!all_lanes_set(printable_glyph_lanes(w))) break;
                // Lanes equal to the next cell: two in a row, or the last.
                const unsigned pairs = lane_bits(w == load_vector(cells + k + 1));
                if ((pairs & (pairs >> 2)) != 0 || (pairs >> (2 * cells_per_vector - 2)) != 0) break;
                const ByteVector bytes = __builtin_convertvector(w & 0xFF, ByteVector);
                std::memcpy(o, &bytes, sizeof bytes);
                o += cells_per_vector;
            }
        }
#endif
        if (cell_words && !e.cell_by_cell) {
            for (; k + cells_per_word <= words_end; k += cells_per_word) {
                const std::uint64_t w = load_cells(cells + k);
                // The cell after the four; past the span, one that joins no run.
                std::uint16_t after = static_cast<std::uint16_t>(~(w >> 48));
                if (k + cells_per_word < count) std::memcpy(&after, cells + k + cells_per_word, sizeof after);
                const std::uint64_t pairs = ~nonzero_lanes(w ^ ((w >> 16) | std::uint64_t{after} << 48)) & all_lanes;
                if ((pairs & (pairs << 16)) != 0 || (pairs >> 63) != 0) break;
                const Glyph& g0 = glyphs[w & 0xFF];
                const Glyph& g1 = glyphs[(w >> 16) & 0xFF];
                const Glyph& g2 = glyphs[(w >> 32) & 0xFF];
                const Glyph& g3 = glyphs[(w >> 48) & 0xFF];
                if ((g0.plain_in & g1.plain_in & g2.plain_in & g3.plain_in & shown) == 0) break;
                put(g0);
                put(g1);
                put(g2);
                put(g3);
            }
        }
        if (k >= count || k == corner) break;
        const Cell cell = cells[k];
        const Glyph& glyph = glyphs[cell.glyph];
        if ((glyph.plain_in & shown) == 0) break;
        if (glyph.repeats && k + 1 < count && same_bits(cells[k + 1], cell)) {
            // Two equal cells but not three, and not the corner: two glyphs,
            // as the run would be.
            if (e.cell_by_cell || k + 1 == corner || (k + 2 < count && same_bits(cells[k + 2], cell))) break;
            put(glyph);
            ++k;
        }
        put(glyph);
        ++k;
    }
    out.len = static_cast<std::size_t>(o - out.data.data());
    return k;
}

}  // namespace

void emit_cells(Emitter& e, int row, int col, const Cell* cells, int count) {
    emit_style(e, e.looks.styles[cells[0].attr]);
    // A write into the bottom-right cell would scroll a terminal that wraps
    // at once: autowrap is off for that one cell only.
    const int corner = row == e.caps.rows ? e.caps.cols - col : -1;  // its index in `cells`
    int k = 0;
    while (k < count) {
        k = add_plain_cells(e, cells, k, count, corner);
        if (k >= count) break;
        const Cell cell = cells[k];
        const Glyph& glyph = e.looks.glyphs[cell.glyph];
        emit_char_set(e, glyph.set);
        // Equal cells the terminal does not repeat are written one by one.
        int n = 1;
        if (glyph.repeats)
            while (k + n < count && same_bits(cells[k + n], cell)) ++n;
        if (k + n - 1 == corner) {
            add_copies(e.out, glyph, n - 1);
            e.out.add("\x1b[?7l");
            e.out.add_short(glyph.bytes, glyph.len);
            e.out.add("\x1b[?7h");
        } else {
            add_copies(e.out, glyph, n);
        }
        k += n;
    }
    advance_cursor(e, count);
}

void emit_glyphs_as_shown(Emitter& e, const Cell* cells, int count) {
    for (int k = 0; k < count; ++k) {
        const Glyph& glyph = e.looks.glyphs[cells[k].glyph];
        e.out.add_short(glyph.bytes, glyph.len);
    }
    advance_cursor(e, count);
}

bool emit_glyphs_if_shorter(Emitter& e, const Cell* cells, int count, int limit) {
    if (!e.state.style_known) return false;
    OutBuffer& out = e.out;
    const std::size_t start = out.len;
    const std::uint8_t shown = charset_bit(e.state.char_set);
    for (int k = 0; k < count; ++k) {
        const Glyph& glyph = e.looks.glyphs[cells[k].glyph];
        if (!(e.looks.styles[cells[k].attr] == e.state.style) || (glyph.plain_in & shown) == 0) {
            out.len = start;
            return false;
        }
        out.add_short(glyph.bytes, glyph.len);
    }
    if (out.len - start >= static_cast<std::size_t>(limit)) {
        out.len = start;
        return false;
    }
    advance_cursor(e, count);
    return true;
}

void emit_clear(Emitter& e) {
    emit_erase_style(e);
    e.out.add("\x1b[2J");
}
