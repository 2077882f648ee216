// The row masks: sixteen cells at a time, as two vectors of eight or, where
// the processor has them, one of sixteen; each comparison packed to sixteen
// bits.
#include "row_masks.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "cell_words.h"
#include "processor_features.h"

namespace {

void set_bit(ColumnBits& bits, int i) {
    if (i < 64)
        bits.low |= 1ull << i;
    else
        bits.high |= 1ull << (i - 64);
}

void clear_bit(ColumnBits& bits, int i) {
    if (i < 64)
        bits.low &= ~(1ull << i);
    else
        bits.high &= ~(1ull << (i - 64));
}

// Bits that differ but may still look the same (the same glyph in other
// attributes, or two blanks) are settled one by one.
void settle_look_alikes(RowMasks& m, ColumnBits maybe, const CellLooks& looks, const Cell* shown, const Cell* wanted) {
    all_set_bits(maybe, [&](int i) {
        if (looks_same(looks, shown[i], wanted[i])) clear_bit(m.changed, i);
        return true;
    });
}

// The bits of a row's columns, and of all but its last, which has no next
// cell: for the whole width, the common case, without working them out.
ColumnBits row_bits(int cols) {
    constexpr ColumnBits full_row = below(screen_cols);
    return cols == screen_cols ? full_row : below(cols);
}
ColumnBits row_bits_but_last(int cols) {
    constexpr ColumnBits full_row_but_last = below(screen_cols - 1);
    return cols == screen_cols ? full_row_but_last : below(cols - 1);
}

// Past the row's columns nothing is set; equal_next is clear for the last
// column.
void clip(RowMasks& m, int cols) {
    const ColumnBits row = row_bits(cols);
    m.changed = m.changed & row;
    m.content = m.content & row;
    m.equal_next = m.equal_next & row_bits_but_last(cols);
    m.attr_edge = m.attr_edge & row;
}

}  // namespace

RowMasks row_masks_cell_by_cell(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    RowMasks m;
    for (int i = 0; i < cols; ++i) {
        const Cell w = wanted[i];
        if (!looks_same(looks, shown[i], w)) set_bit(m.changed, i);
        if (!looks_erased(w)) set_bit(m.content, i);
        if (i + 1 < cols && same_bits(w, wanted[i + 1])) set_bit(m.equal_next, i);
        if (i > 0 && w.attr != wanted[i - 1].attr) set_bit(m.attr_edge, i);
    }
    return m;
}

LineMasks line_masks_cell_by_cell(const Cell* line, int cols) {
    LineMasks m;
    for (int i = 0; i < cols; ++i) {
        if (!looks_erased(line[i])) set_bit(m.content, i);
        if (i + 1 < cols && same_bits(line[i], line[i + 1])) set_bit(m.equal_next, i);
        if (is_nul_or_printable_ascii(line[i].glyph)) set_bit(m.one_byte, i);
    }
    return m;
}

#if defined(__GNUC__)

namespace {

constexpr int blocks = screen_cols / cells_per_pair;
static_assert(screen_cols % cells_per_pair == 0 && blocks * cells_per_pair <= 128);

// f(std::integral_constant<int, b>) for each block b of the row, in order.
template <typename F>
void for_each_block(F f) {
    [&]<int... b>(std::integer_sequence<int, b...>) {
        (f(std::integral_constant<int, b>{}), ...);
    }(std::make_integer_sequence<int, blocks>{});
}

// Block b of a wanted row as two vectors, and the cells one further on.
struct WantedBlock {
    CellVector w0, w1, n0, n1;
};

template <int b>
WantedBlock load_wanted(const Cell* wanted) {
    const Cell* w = wanted + b * cells_per_pair;
    WantedBlock v;
    v.w0 = load_vector(w);
    v.w1 = load_vector(w + cells_per_vector);
    v.n0 = load_vector(w + 1);
    // The row's last cell has no next: its lane is cleared afterwards.
    if constexpr (b + 1 < blocks)
        v.n1 = load_vector(w + cells_per_vector + 1);
    else
        v.n1 = __builtin_shufflevector(v.w1, v.w1, 1, 2, 3, 4, 5, 6, 7, 7);
    return v;
}

// The masks as gathered, the complements where that saves a vector
// operation.
struct Gathered {
    ColumnBits same, maybe, erased, equal_next, attr_same;
};

// The gathered masks made the row's.
RowMasks finish_masks(const Gathered& g, const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    RowMasks m;
    m.changed = ~g.same;
    m.content = ~g.erased;
    m.equal_next = g.equal_next;
    m.attr_edge = shifted_right(~g.attr_same);
    clip(m, cols);
    settle_look_alikes(m, m.changed & g.maybe, looks, shown, wanted);
    return m;
}

#if defined(GUIDE_PROCESSOR_FEATURES) && !defined(__AVX2__)
#define ROW_MASKS_WIDE 1

// Sixteen cells a vector where the processor has 32-byte vectors.
using WideCells = std::uint16_t __attribute__((vector_size(32)));
using WideMask = std::int16_t __attribute__((vector_size(32)));
using WideBytes = char __attribute__((vector_size(32)));
using WideQuads = long long __attribute__((vector_size(32)));

[[gnu::target("avx2")]] inline WideCells load_wide(const Cell* cells) {
    WideCells v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}

// One bit a lane of two masks of sixteen lanes: the first's in bits 0 to
// 15. The pack works within each half of the vector; the halves are put
// in order before the bits are taken.
[[gnu::target("avx2")]] inline std::uint32_t pack_wide(WideMask first, WideMask second) {
    const WideBytes bytes = __builtin_ia32_packsswb256(first, second);
    // Vector casts, not bit_cast: no call may pass a 32-byte vector.
    const WideQuads ordered = __builtin_ia32_permdi256((WideQuads)bytes, 0xD8);
    return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb256((WideBytes)ordered));
}

template <int b>
[[gnu::target("avx2"), gnu::always_inline]] inline void wide_block(Gathered& g, const Cell* shown, const Cell* wanted) {
    const Cell* s = shown + b * cells_per_pair;
    const Cell* w = wanted + b * cells_per_pair;
    const WideCells sv = load_wide(s), wv = load_wide(w);
    // The row's last cell has no next: its lane is cleared by clip.
    WideCells nv;
    if constexpr (b + 1 < blocks)
        nv = load_wide(w + 1);
    else
        nv = __builtin_shufflevector(wv, wv, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15);
    const WideCells x = sv ^ wv;
    const std::uint32_t same_maybe = pack_wide(x == 0, (x & 0xDF) == 0);
    const std::uint32_t erased_equal = pack_wide((wv & erased_test_mask) == 0, wv == nv);
    const std::uint32_t attr = pack_wide(((wv ^ nv) & 0xFF00) == 0, WideMask{});
    put_block<b>(g.same, same_maybe & 0xFFFF);
    put_block<b>(g.maybe, same_maybe >> 16);
    put_block<b>(g.erased, erased_equal & 0xFFFF);
    put_block<b>(g.equal_next, erased_equal >> 16);
    put_block<b>(g.attr_same, attr & 0xFFFF);
}

[[gnu::target("avx2")]] RowMasks row_masks_wide(const CellLooks& looks, const Cell* shown, const Cell* wanted,
                                                int cols) {
    Gathered g;
    static_assert(blocks == 5);
    wide_block<0>(g, shown, wanted);
    wide_block<1>(g, shown, wanted);
    wide_block<2>(g, shown, wanted);
    wide_block<3>(g, shown, wanted);
    wide_block<4>(g, shown, wanted);
    return finish_masks(g, looks, shown, wanted, cols);
}
#endif

}  // namespace

#if defined(ROW_MASKS_WIDE)
namespace {
using RowMasksFunction = RowMasks (*)(const CellLooks&, const Cell*, const Cell*, int);
// Chosen once, before main: no test of the processor at each row.
const RowMasksFunction row_masks_chosen = processor_has_avx2() ? row_masks_wide : row_masks_narrow;
}  // namespace
#endif

RowMasks row_masks(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
#if defined(ROW_MASKS_WIDE)
    return row_masks_chosen(looks, shown, wanted, cols);
#else
    return row_masks_narrow(looks, shown, wanted, cols);
#endif
}

RowMasks row_masks_narrow(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    if constexpr (!cell_vectors) return row_masks_cell_by_cell(looks, shown, wanted, cols);
    Gathered g;
    for_each_block([&](auto index) {
        constexpr int b = decltype(index)::value;
        const Cell* s = shown + b * cells_per_pair;
        const CellVector s0 = load_vector(s), s1 = load_vector(s + cells_per_vector);
        const auto [w0, w1, n0, n1] = load_wanted<b>(wanted);
        const CellVector x0 = s0 ^ w0, x1 = s1 ^ w1;
        put_block<b>(g.same, one_bit_per_lane(x0 == 0, x1 == 0));
        // Glyphs equal but for the bit that tells a space from NUL (and a
        // letter's case): the cell may look the same in other attributes.
        put_block<b>(g.maybe, one_bit_per_lane((x0 & 0xDF) == 0, (x1 & 0xDF) == 0));
        put_block<b>(g.erased, one_bit_per_lane((w0 & erased_test_mask) == 0, (w1 & erased_test_mask) == 0));
        put_block<b>(g.equal_next, one_bit_per_lane(w0 == n0, w1 == n1));
        put_block<b>(g.attr_same, one_bit_per_lane(((w0 ^ n0) & 0xFF00) == 0, ((w1 ^ n1) & 0xFF00) == 0));
    });
    return finish_masks(g, looks, shown, wanted, cols);
}

LineMasks line_masks(const Cell* line, int cols) {
    if constexpr (!cell_vectors) return line_masks_cell_by_cell(line, cols);
    LineMasks m;
    for_each_block([&](auto index) {
        constexpr int b = decltype(index)::value;
        const auto [w0, w1, n0, n1] = load_wanted<b>(line);
        put_block<b>(m.content, ~one_bit_per_lane((w0 & erased_test_mask) == 0, (w1 & erased_test_mask) == 0) & 0xFFFF);
        put_block<b>(m.equal_next, one_bit_per_lane(w0 == n0, w1 == n1));
        put_block<b>(m.one_byte, printable_bytes(glyph_bytes(w0, w1)) | one_bit_per_lane((w0 & 0xFF) == 0, (w1 & 0xFF) == 0));
    });
    const ColumnBits row = row_bits(cols);
    m.content = m.content & row;
    m.equal_next = m.equal_next & row_bits_but_last(cols);
    m.one_byte = m.one_byte & row;
    return m;
}

#else

LineMasks line_masks(const Cell* line, int cols) { return line_masks_cell_by_cell(line, cols); }

RowMasks row_masks(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    return row_masks_cell_by_cell(looks, shown, wanted, cols);
}

RowMasks row_masks_narrow(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    return row_masks_cell_by_cell(looks, shown, wanted, cols);
}

#endif
