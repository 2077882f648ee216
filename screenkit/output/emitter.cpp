// Terminal bytes for the renderer.
#include "emitter.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "cell_words.h"
#include "row_masks.h"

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
[[gnu::always_inline]] inline void add_copies(OutBuffer& out, const Glyph& glyph, int count) {
    if (count <= 0) return;
    out.add_short(glyph.bytes, glyph.len);
    const int rest = count - 1;
    if (rest > 0 && glyph.repeats && csi_length(rest) < glyph.len * rest) {
        // ESC [ n b, written in place while there is room for any n.
        if (out.data.size() - out.len >= 3 + decimal_max_digits) {
            char* o = out.data.data() + out.len;
            out.len += static_cast<std::size_t>(put_csi(o, rest, 'b') - o);
        } else {
            out.add("\x1b[");
            if (rest != 1) out.add_number(rest);
            out.add('b');
        }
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

namespace {

// `n` copies of `cell` from cells[k], after the character set its glyph
// needs; the corner cell with autowrap off.
void emit_copies(Emitter& e, Cell cell, int k, int n, int corner) {
    const Glyph& glyph = e.looks.glyphs[cell.glyph];
    emit_char_set(e, glyph.set);
    if (k + n - 1 == corner) {
        add_copies(e.out, glyph, n - 1);
        e.out.add("\x1b[?7l");
        e.out.add_short(glyph.bytes, glyph.len);
        e.out.add("\x1b[?7h");
    } else {
        add_copies(e.out, glyph, n);
    }
}

// One run of equal cells from cells[k]; equal cells the terminal does not
// repeat go out one by one. Returns where it ended.
int emit_run(Emitter& e, const Cell* cells, int k, int count, int corner) {
    const Cell cell = cells[k];
    int n = 1;
    if (e.looks.glyphs[cell.glyph].repeats)
        while (k + n < count && same_bits(cells[k + n], cell)) ++n;
    emit_copies(e, cell, k, n, corner);
    return k + n;
}

// Cell by cell where a span cannot be flagged: as many as go out plain,
// then a run.
[[gnu::noinline]] void emit_cells_by_runs(Emitter& e, const Cell* cells, int count, int corner) {
    int k = 0;
    while (k < count) {
        k = add_plain_cells(e, cells, k, count, corner);
        if (k < count) k = emit_run(e, cells, k, count, corner);
    }
}

#if defined(__GNUC__) && defined(__SIZEOF_INT128__)

// The cells of a span as the bits of one number, bit i for cells[i].
__extension__ using SpanBits = unsigned __int128;
inline constexpr bool span_vectors = cell_vectors;
inline constexpr int span_blocks = 5;  // of 16 cells, for the widest span
static_assert(screen_cols <= span_blocks * cells_per_pair && screen_cols <= 128);

int lowest_bit(SpanBits bits) {
    const auto low = static_cast<std::uint64_t>(bits);
    return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
}

// The shortest run of equal one-byte glyphs that add_copies sends as a
// repeat: below it, a run is its glyph's bytes over and over.
constexpr int shortest_repeated_run() {
    int n = 2;
    while (csi_length(n - 1) >= n - 1) ++n;
    return n;
}
static_assert(shortest_repeated_run() == 6, "runs_of_six below tests six equal cells");

// Bit i set where cells i to i + 5 are equal, from bit i set where cells i
// and i + 1 are.
SpanBits runs_of_six(SpanBits pairs) {
    const SpanBits three = pairs & pairs >> 1;  // cells i to i + 2
    const SpanBits five = three & three >> 2;    // cells i to i + 4
    return five & five >> 1;
}

// A span's bits as one number.
SpanBits span_bits(ColumnBits words) { return SpanBits{words.high} << 64 | words.low; }

// What cells are, a bit per cell.
template <typename Bits>
struct CellFlags {
    Bits unprintable;  // not printable ASCII
    Bits pairs;        // equal to the next cell
};

// Sixteen cells from cells[at]: their glyph bytes stored at out + at, and
// their flags. The last sixteen of a span leave out the pair of their last
// cell with the one past it, which they do not read.
template <bool Last>
[[gnu::always_inline]] inline CellFlags<unsigned> flag_sixteen(const Cell* cells, int at, char* out) {
    const CellVector low = load_vector(cells + at);
    const CellVector high = load_vector(cells + at + cells_per_vector);
    const GlyphBytes glyphs = glyph_bytes(low, high);
    std::memcpy(out + at, &glyphs, sizeof glyphs);
    const CellVector next_high = Last ? lanes_shifted_down(high) : load_vector(cells + at + cells_per_vector + 1);
    const unsigned pairs = one_bit_per_lane(low == load_vector(cells + at + 1), high == next_high);
    return {printable_bytes(glyphs) ^ 0xFFFFu, Last ? pairs & ~(1u << (cells_per_pair - 1)) : pairs};
}

// A span of 16 to screen_cols cells, sixteen at a time, the last sixteen
// overlapping those before: flags, and glyph bytes stored at `out` at the
// cells' offsets. Each sixteen is a step of its own, so that its bits land
// by a constant shift.
template <int... Block>
CellFlags<ColumnBits> flag_long_span(const Cell* cells, int count, char* out, std::integer_sequence<int, Block...>) {
    CellFlags<ColumnBits> flags;
    const auto step = [&](auto block) {
        constexpr int at = block * cells_per_pair;
        const bool last = at + cells_per_pair >= count;
        const CellFlags<unsigned> some =
            last ? flag_sixteen<true>(cells, count - cells_per_pair, out) : flag_sixteen<false>(cells, at, out);
        const int skip = last ? at - (count - cells_per_pair) : 0;
        put_block<block>(flags.unprintable, some.unprintable >> skip);
        put_block<block>(flags.pairs, some.pairs >> skip);
        return last;
    };
    (step(std::integral_constant<int, Block>{}) || ...);
    return flags;
}

// A span of 8 to 15 cells: its first eight and its last eight.
CellFlags<ColumnBits> flag_short_span(const Cell* cells, int count, char* out) {
    const int last = count - cells_per_vector;
    const CellVector low = load_vector(cells);
    const CellVector high = load_vector(cells + last);
    const GlyphBytes glyphs = glyph_bytes(low, high);
    const ByteVector low_bytes = __builtin_shufflevector(glyphs, glyphs, 0, 1, 2, 3, 4, 5, 6, 7);
    const ByteVector high_bytes = __builtin_shufflevector(glyphs, glyphs, 8, 9, 10, 11, 12, 13, 14, 15);
    std::memcpy(out, &low_bytes, sizeof low_bytes);
    std::memcpy(out + last, &high_bytes, sizeof high_bytes);
    const CellVector next_low = last > 0 ? load_vector(cells + 1) : lanes_shifted_down(low);
    const unsigned pairs = one_bit_per_lane(low == next_low, high == lanes_shifted_down(high));
    const unsigned unprintable = printable_bytes(glyphs) ^ 0xFFFFu;
    constexpr unsigned eight = (1u << cells_per_vector) - 1;
    const unsigned in_span = (1u << (count - 1)) - 1;  // pairs with a cell of the span
    CellFlags<ColumnBits> flags;
    flags.unprintable.low = (unprintable & eight) | (unprintable >> cells_per_vector) << last;
    flags.pairs.low = ((pairs & eight) | (pairs >> cells_per_vector) << last) & in_span;
    return flags;
}

// A span of 1 to 7 cells: from four cells on, its first four and its last
// four as one vector; below, cell by cell. Its flags fit a word each.
CellFlags<std::uint64_t> flag_tiny_span(const Cell* cells, int count, char* out) {
    constexpr int half = cells_per_vector / 2;
    if (count < half) {
        std::uint64_t unprintable = 0;
        std::uint64_t pairs = 0;
        for (int k = 0; k < count; ++k) {
            const Cell cell = cells[k];
            out[k] = static_cast<char>(cell.glyph);
            unprintable |= std::uint64_t{!is_printable_ascii(cell.glyph)} << k;
            if (k + 1 < count) pairs |= std::uint64_t{same_bits(cell, cells[k + 1])} << k;
        }
        return {unprintable, pairs};
    }
    const int last = count - half;
    const CellVector low = load_half_vector(cells);
    const CellVector high = load_half_vector(cells + last);
    const CellVector next_low = last > 0 ? load_half_vector(cells + 1) : lanes_shifted_down(low);
    const CellVector v = __builtin_shufflevector(low, high, 0, 1, 2, 3, 8, 9, 10, 11);
    const CellVector next = __builtin_shufflevector(next_low, lanes_shifted_down(high), 0, 1, 2, 3, 8, 9, 10, 11);
    const GlyphBytes glyphs = glyph_bytes(v, CellVector{});
    using Quads = std::uint32_t __attribute__((vector_size(16)));
    const Quads quads = std::bit_cast<Quads>(glyphs);
    const std::uint32_t first_bytes = quads[0];
    const std::uint32_t last_bytes = quads[1];
    std::memcpy(out, &first_bytes, sizeof first_bytes);
    std::memcpy(out + last, &last_bytes, sizeof last_bytes);
    constexpr unsigned four = (1u << half) - 1;
    const unsigned unprintable = printable_bytes(glyphs) ^ 0xFFFFu;
    const unsigned pairs = one_bit_per_lane(v == next, LaneMask{});
    const unsigned in_span = (1u << (count - 1)) - 1;  // pairs with a cell of the span
    return {(unprintable & four) | (unprintable >> half & four) << last,
            ((pairs & four) | (pairs >> half & four) << last) & in_span};
}

CellFlags<ColumnBits> tiny_span_flags(CellFlags<std::uint64_t> flags) {
    return {{flags.unprintable, 0}, {flags.pairs, 0}};
}

// Whether three equal cells meet within one of the words: the test that
// lets most spans pass over the search for runs of six. A run of six has
// five pairs, three of them in one word wherever it lies.
bool three_in_a_row(const ColumnBits& pairs) {
    return ((pairs.low & pairs.low >> 1) | (pairs.high & pairs.high >> 1)) != 0;
}

// The glyph bytes of cells[from] up to cells[to], printable ASCII, sixteen
// at a time where the span has them.
void add_glyph_bytes(OutBuffer& out, const Cell* cells, int from, int to, int count) {
    const auto size = static_cast<std::size_t>(to - from);
    if (out.data.size() - out.len < size + sizeof(GlyphBytes)) {
        for (int k = from; k < to; ++k) out.add(static_cast<char>(cells[k].glyph));
        return;
    }
    char* o = out.data.data() + out.len - from;
    int k = from;
    for (; k < to && k + cells_per_pair <= count; k += cells_per_pair) {
        const GlyphBytes glyphs = glyph_bytes(load_vector(cells + k), load_vector(cells + k + cells_per_vector));
        std::memcpy(o + k, &glyphs, sizeof glyphs);
    }
    if (k < to && count >= cells_per_pair) {
        // The last sixteen's bytes, shifted down to cells[k].
        const int last = count - cells_per_pair;
        const GlyphBytes glyphs = glyph_bytes(load_vector(cells + last), load_vector(cells + last + cells_per_vector));
        const SpanBits tail = std::bit_cast<SpanBits>(glyphs) >> (8 * (k - last));
        std::memcpy(o + k, &tail, sizeof tail);
        k = to;
    }
    for (; k < to; ++k) o[k] = static_cast<char>(cells[k].glyph);
    out.len += size;
}

// A flagged span with more than glyph bytes to it. Stops: cells not
// printable ASCII, runs of six where the terminal repeats, the corner. Each
// stop starts a run of its own; the cells up to the next stop go out as
// their glyph bytes where the selected character set draws printable ASCII
// so (those up to the first stop are in place already), else as runs too.
[[gnu::noinline]] void emit_flagged_span(Emitter& e, const Cell* cells, int count, int corner, SpanBits unprintable,
                                         SpanBits pairs) {
    SpanBits stops = unprintable;
    if (e.looks.ascii_repeats) stops |= runs_of_six(pairs);
    if (corner >= 0 && corner < count) stops |= SpanBits{1} << corner;
    const auto plain = [&e] { return (e.looks.ascii_plain_in & charset_bit(e.state.char_set)) != 0; };
    int k = 0;
    if (plain()) {
        k = stops == 0 ? count : lowest_bit(stops);
        e.out.len += static_cast<std::size_t>(k);
    }
    while (k < count) {
        const Cell cell = cells[k];
        const int n = e.looks.glyphs[cell.glyph].repeats ? lowest_bit(~(pairs >> k)) + 1 : 1;
        emit_copies(e, cell, k, n, corner);
        k += n;
        if (k < count && plain()) {
            const SpanBits ahead = stops >> k;
            const int stop = ahead == 0 ? count : k + lowest_bit(ahead);
            add_glyph_bytes(e.out, cells, k, stop, count);
            k = stop;
        }
    }
}

// Room for the stores of the flagging, and what is written in place after.
inline constexpr std::size_t flagged_span_room = screen_cols + sizeof(GlyphBytes);

// A span of up to screen_cols cells, its flags found first, and its glyph
// bytes stored meanwhile for the common span: printable ASCII, no three
// equal cells in a row where the terminal repeats, not the corner, in a
// character set that draws them as those bytes. False when the buffer has
// no room for the stores.
bool emit_span_by_flags(Emitter& e, const Cell* cells, int count, int corner) {
    OutBuffer& out = e.out;
    if (out.len > out.data.size() - flagged_span_room) return false;
    char* o = out.data.data() + out.len;
    const CellFlags<ColumnBits> flags =
        count >= cells_per_pair    ? flag_long_span(cells, count, o, std::make_integer_sequence<int, span_blocks>{})
        : count >= cells_per_vector ? flag_short_span(cells, count, o)
                                    : tiny_span_flags(flag_tiny_span(cells, count, o));
    if (!any(flags.unprintable) && !(e.looks.ascii_repeats && three_in_a_row(flags.pairs)) &&
        static_cast<unsigned>(corner) >= static_cast<unsigned>(count) &&
        (e.looks.ascii_plain_in & charset_bit(e.state.char_set)) != 0) {
        out.len += static_cast<std::size_t>(count);
    } else {
        emit_flagged_span(e, cells, count, corner, span_bits(flags.unprintable), span_bits(flags.pairs));
    }
    return true;
}

#else
inline constexpr bool span_vectors = false;
bool emit_span_by_flags(Emitter&, const Cell*, int, int) { return false; }
#endif

}  // namespace

void emit_cells(Emitter& e, int row, int col, const Cell* cells, int count) {
    emit_style(e, e.looks.styles[cells[0].attr]);
    // A write into the bottom-right cell would scroll a terminal that wraps
    // at once: autowrap is off for that one cell only.
    const int corner = row == e.caps.rows ? e.caps.cols - col : -1;  // its index in `cells`
    if (!(span_vectors && !e.cell_by_cell && count >= 1 && count <= screen_cols &&
          emit_span_by_flags(e, cells, count, corner)))
        emit_cells_by_runs(e, cells, count, corner);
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
