// One row's cells as bit masks, one bit a column, worked out in one pass
// over the row: which cells changed, which hold content, which equal the
// next, where the attribute changes. The span finder and the redraw floor
// then work on the masks instead of the cells.
#pragma once

#include <bit>
#include <cstdint>

#include "cell_looks.h"
#include "console.h"

// Bit i: column i + 1. Bits past the row's columns are clear unless said.
struct ColumnBits {
    std::uint64_t low = 0;   // columns 1 to 64
    std::uint64_t high = 0;  // columns 65 to 128
};
static_assert(screen_cols <= 128);

// Returned by the searches when no bit is found.
inline constexpr int no_column = 128;

constexpr ColumnBits operator&(ColumnBits a, ColumnBits b) { return {a.low & b.low, a.high & b.high}; }
constexpr ColumnBits operator|(ColumnBits a, ColumnBits b) { return {a.low | b.low, a.high | b.high}; }
constexpr ColumnBits operator~(ColumnBits a) { return {~a.low, ~a.high}; }
constexpr bool any(ColumnBits a) { return (a.low | a.high) != 0; }
constexpr bool test(ColumnBits a, int i) { return ((i < 64 ? a.low >> i : a.high >> (i - 64)) & 1u) != 0; }
// Each bit moved `n` columns to the right or to the left (bit i to bit
// i + n, or i - n), for n from 1 to 63.
template <int n>
constexpr ColumnBits shifted_right(ColumnBits a) {
    static_assert(n > 0 && n < 64);
    return {a.low << n, a.high << n | a.low >> (64 - n)};
}
template <int n>
constexpr ColumnBits shifted_left(ColumnBits a) {
    static_assert(n > 0 && n < 64);
    return {a.low >> n | a.high << (64 - n), a.high >> n};
}
// One column to the right (bit i to bit i + 1).
constexpr ColumnBits shifted_right(ColumnBits a) { return shifted_right<1>(a); }
// How many bits are set. Without a population-count instruction, both
// words' bytes are counted in parallel and summed by one multiply.
constexpr int count(ColumnBits a) {
#if defined(__POPCNT__) || !defined(__GNUC__)
    return std::popcount(a.low) + std::popcount(a.high);
#else
    const auto bytes = [](std::uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    };
    return static_cast<int>(((bytes(a.low) + bytes(a.high)) * 0x0101010101010101ull) >> 56);
#endif
}

// The bits below `end`, for `end` from 0 to 128.
constexpr ColumnBits below(int end) {
    if (end >= 128) return {~0ull, ~0ull};
    if (end >= 64) return {~0ull, end == 64 ? 0 : ~0ull >> (128 - end)};
    return {end == 0 ? 0 : ~0ull >> (64 - end), 0};
}

// The first set bit at or after `from` (0 to 128); no_column when none.
constexpr int next_set(ColumnBits a, int from) {
    if (from < 64) {
        const std::uint64_t low = a.low & (~0ull << from);
        if (low != 0) return std::countr_zero(low);
        return a.high != 0 ? 64 + std::countr_zero(a.high) : no_column;
    }
    const std::uint64_t high = from < 128 ? a.high & (~0ull << (from - 64)) : 0;
    return high != 0 ? 64 + std::countr_zero(high) : no_column;
}
// The last set bit; -1 when none.
constexpr int last_set(ColumnBits a) {
    if (a.high != 0) return 127 - std::countl_zero(a.high);
    return a.low != 0 ? 63 - std::countl_zero(a.low) : -1;
}
// The last set bit below `end` (1 to 128); -1 when none.
constexpr int last_set_below(ColumnBits a, int end) {
    if (end > 64) {
        const std::uint64_t high = a.high & (~0ull >> (128 - end));
        if (high != 0) return 127 - std::countl_zero(high);
        end = 64;
    }
    const std::uint64_t low = a.low & (~0ull >> (64 - end));
    return low != 0 ? 63 - std::countl_zero(low) : -1;
}

// Sixteen bits into block `b` of a mask: bits 16b to 16b + 15.
template <int b>
constexpr void put_block(ColumnBits& bits, unsigned value) {
    static_assert(b >= 0 && b < 8);
    constexpr int at = b * 16;
    if constexpr (at < 64)
        bits.low |= std::uint64_t{value} << at;
    else
        bits.high |= std::uint64_t{value} << (at - 64);
}

// Calls f(i) for each set bit i, lowest first, for as long as f returns
// true; whether it went through all.
template <typename F>
constexpr bool all_set_bits(ColumnBits a, F f) {
    for (std::uint64_t w = a.low; w != 0; w &= w - 1)
        if (!f(std::countr_zero(w))) return false;
    for (std::uint64_t w = a.high; w != 0; w &= w - 1)
        if (!f(64 + std::countr_zero(w))) return false;
    return true;
}

struct RowMasks {
    ColumnBits changed;     // the cell does not look as shown (looks_same)
    ColumnBits content;     // the wanted cell is not one an erase leaves
    ColumnBits equal_next;  // the wanted cell equals the next one, bit for bit
    ColumnBits attr_edge;   // the wanted cell's attribute differs from the one before it
};

// The masks of a row of `cols` cells (`shown` and `wanted` point at column
// 1 of rows of screen_cols cells), several cells at a time where the
// compiler has vector types.
RowMasks row_masks(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols);
// The same without the processor's wider vectors where it has them (for
// the tests: both must match).
RowMasks row_masks_narrow(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols);
// The same, cell by cell: what the fast ones must match.
RowMasks row_masks_cell_by_cell(const CellLooks& looks, const Cell* shown, const Cell* wanted, int cols);

// One row's cells as wanted, for the redraw estimate: which hold content,
// which equal the next, and which are NUL or printable ASCII (one byte each
// where the looks say so).
struct LineMasks {
    ColumnBits content;
    ColumnBits equal_next;
    ColumnBits one_byte;
};

// The masks of a row of `cols` cells, several cells at a time where the
// compiler has vector types.
LineMasks line_masks(const Cell* line, int cols);
// The same, cell by cell: what the fast one must match.
LineMasks line_masks_cell_by_cell(const Cell* line, int cols);
