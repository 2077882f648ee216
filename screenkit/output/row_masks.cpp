// The row masks: sixteen cells at a time as two vectors of eight, each
// comparison packed to sixteen bits.
#include "row_masks.h"

#include <type_traits>
#include <utility>

#include "cell_words.h"

namespace {

void set_bit(ColumnBits& bits, int i) {
    if (i < 64)
        bits.low |= 1ull << i;
    else
        bits.high |= 1ull << (i - 64);
}

// Bits that differ but may still look the same (the same glyph in other
// attributes, or two blanks) are settled one by one.
void settle_look_alikes(RowMasks& m, ColumnBits maybe, const CellLooks& looks, const Cell* shown, const Cell* wanted) {
    all_set_bits(maybe, [&](int i) {
        if (looks_same(looks, shown[i], wanted[i])) {
            if (i < 64)
                m.changed.low &= ~(1ull << i);
            else
                m.changed.high &= ~(1ull << (i - 64));
        }
        return true;
    });
}

// Past the row's columns nothing is set; equal_next is clear for the last
// column, which has no next.
void clip(RowMasks& m, int cols) {
    const ColumnBits row = below(cols);
    m.changed = m.changed & row;
    m.content = m.content & row;
    m.equal_next = m.equal_next & below(cols - 1);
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

#if defined(__GNUC__)

namespace {

constexpr int cells_per_block = 2 * cells_per_vector;
constexpr int blocks = (screen_cols + cells_per_block - 1) / cells_per_block;
static_assert(screen_cols % cells_per_block == 0 && blocks * cells_per_block <= 128);

// One bit a lane of two masks of eight lanes: the first's in bits 0 to 7.
inline unsigned pack(LaneMask first, LaneMask second) {
#if defined(__SSE2__)
    using Bytes = char __attribute__((vector_size(16)));
    const Bytes bytes = __builtin_ia32_packsswb128(first, second);
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(bytes));
#else
    unsigned bits = 0;
    for (int i = 0; i < cells_per_vector; ++i) {
        bits |= (first[i] != 0 ? 1u : 0u) << i;
        bits |= (second[i] != 0 ? 1u : 0u) << (i + cells_per_vector);
    }
    return bits;
#endif
}

// Sixteen bits into the mask's block `b` (columns 16b + 1 to 16b + 16).
template <int b>
inline void put_block(ColumnBits& bits, unsigned value) {
    constexpr int at = b * cells_per_block;
    if constexpr (at < 64)
        bits.low |= std::uint64_t{value} << at;
    else
        bits.high |= std::uint64_t{value} << (at - 64);
}

}  // namespace

RowMasks row_masks(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    // Gathered as their complements where that saves a vector operation.
    ColumnBits same, maybe, erased, equal_next, attr_same;
    const auto block = [&](auto index) {
        constexpr int b = decltype(index)::value;
        const Cell* s = shown + b * cells_per_block;
        const Cell* w = wanted + b * cells_per_block;
        const CellVector s0 = load_vector(s), s1 = load_vector(s + cells_per_vector);
        const CellVector w0 = load_vector(w), w1 = load_vector(w + cells_per_vector);
        const CellVector n0 = load_vector(w + 1);
        // The row's last cell has no next: its lane is cleared by clip.
        CellVector n1;
        if constexpr (b + 1 < blocks)
            n1 = load_vector(w + cells_per_vector + 1);
        else
            n1 = __builtin_shufflevector(w1, w1, 1, 2, 3, 4, 5, 6, 7, 7);
        const CellVector x0 = s0 ^ w0, x1 = s1 ^ w1;
        put_block<b>(same, pack(x0 == 0, x1 == 0));
        // Glyphs equal but for the bit that tells a space from NUL (and a
        // letter's case): the cell may look the same in other attributes.
        put_block<b>(maybe, pack((x0 & 0xDF) == 0, (x1 & 0xDF) == 0));
        put_block<b>(erased, pack((w0 & erased_test_mask) == 0, (w1 & erased_test_mask) == 0));
        put_block<b>(equal_next, pack(w0 == n0, w1 == n1));
        put_block<b>(attr_same, pack(((w0 ^ n0) & 0xFF00) == 0, ((w1 ^ n1) & 0xFF00) == 0));
    };
    [&]<int... b>(std::integer_sequence<int, b...>) {
        (block(std::integral_constant<int, b>{}), ...);
    }(std::make_integer_sequence<int, blocks>{});
    RowMasks m;
    m.changed = ~same;
    m.content = ~erased;
    m.equal_next = equal_next;
    m.attr_edge = shifted_right(~attr_same);
    settle_look_alikes(m, m.changed & maybe & below(cols), looks, shown, wanted);
    clip(m, cols);
    return m;
}

#else

RowMasks row_masks(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols) {
    return row_masks_cell_by_cell(looks, shown, wanted, cols);
}

#endif
