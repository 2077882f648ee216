// Four cells as one 64-bit word, so that the hot loops test them together:
// lane i (bits 16i to 16i + 15) holds the i-th cell, its glyph in the low
// byte. Only where memory is little-endian; elsewhere callers go cell by
// cell.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "console.h"
#include "glyph_encoding.h"

static_assert(std::has_unique_object_representations_v<Cell> && sizeof(Cell) == 2);

inline constexpr bool cell_words = std::endian::native == std::endian::little;
inline constexpr int cells_per_word = 4;

inline std::uint64_t load_cells(const Cell* cells) {
    std::uint64_t w;
    std::memcpy(&w, cells, sizeof w);
    return w;
}

// The same 16 bits in every lane.
constexpr std::uint64_t lanes(std::uint16_t v) { return v * 0x0001000100010001ull; }

inline constexpr std::uint64_t all_lanes = lanes(0x8000);

// Bit 15 of each lane set where that lane of x is not zero; exact lane by
// lane, as no carry crosses a lane.
constexpr std::uint64_t nonzero_lanes(std::uint64_t x) {
    constexpr std::uint64_t low = lanes(0x7FFF);
    return (((x & low) + low) | x) & all_lanes;
}

// Eight cells as one vector, where the compiler has vector types (GCC and
// clang, on any target: without vector registers it splits them). Its
// comparisons give lanes of all ones or zero.
#if defined(__GNUC__)
inline constexpr bool cell_vectors = cell_words;
using CellVector = std::uint16_t __attribute__((vector_size(16)));
using LaneMask = std::int16_t __attribute__((vector_size(16)));
inline constexpr int cells_per_vector = 8;
inline constexpr std::uint16_t erased_test_mask = background_mask << 8 | 0xDF;

inline CellVector load_vector(const Cell* cells) {
    CellVector v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}
// Four cells in the low lanes, the others zero.
inline CellVector load_half_vector(const Cell* cells) {
    CellVector v{};
    std::memcpy(&v, cells, sizeof v / 2);
    return v;
}

// Two bits per lane of `mask` (lane i: bits 2i and 2i + 1), both set where
// the lane is: one instruction where the target has SSE2.
inline unsigned lane_bits(LaneMask mask) {
#if defined(__SSE2__)
    using Bytes = char __attribute__((vector_size(16)));
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(std::bit_cast<Bytes>(mask)));
#else
    unsigned bits = 0;
    for (int i = 0; i < cells_per_vector; ++i) bits |= (static_cast<unsigned>(mask[i]) & 3u) << (2 * i);
    return bits;
#endif
}
inline constexpr unsigned all_lane_bits = 0xFFFF;

using ByteVector = std::uint8_t __attribute__((vector_size(8)));

// Lanes whose low byte (the glyph) is printable ASCII. Compared as signed
// lanes, exact for values below 0x100: SSE2 has no unsigned compare.
inline LaneMask printable_glyph_lanes(CellVector v) {
    const LaneMask glyph = std::bit_cast<LaneMask>(v & 0xFF);
    return (glyph >= first_printable_ascii) & (glyph <= last_printable_ascii);
}
// Whether every lane of `mask` is set.
inline bool all_lanes_set(LaneMask mask) { return lane_bits(mask) == all_lane_bits; }

// Sixteen cells as two vectors, `low` and `high`: their glyph bytes as one
// vector of bytes, and a bit per cell from two lane masks.
using GlyphBytes = std::uint8_t __attribute__((vector_size(16)));
using ByteMask = std::int8_t __attribute__((vector_size(16)));
inline constexpr int cells_per_pair = 2 * cells_per_vector;

inline GlyphBytes glyph_bytes(CellVector low, CellVector high) {
#if defined(__SSE2__)
    return std::bit_cast<GlyphBytes>(
        __builtin_ia32_packuswb128(std::bit_cast<LaneMask>(low & 0xFF), std::bit_cast<LaneMask>(high & 0xFF)));
#else
    const ByteVector a = __builtin_convertvector(low & 0xFF, ByteVector);
    const ByteVector b = __builtin_convertvector(high & 0xFF, ByteVector);
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#endif
}

// Bit i set where lane i of `low`, or bit 8 + i where lane i of `high`, is.
inline unsigned one_bit_per_lane(LaneMask low, LaneMask high) {
#if defined(__SSE2__)
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(__builtin_ia32_packsswb128(low, high)));
#else
    unsigned bits = 0;
    for (int i = 0; i < cells_per_vector; ++i)
        bits |= (static_cast<unsigned>(low[i]) & 1u) << i | (static_cast<unsigned>(high[i]) & 1u) << (cells_per_vector + i);
    return bits;
#endif
}

// Bit i set where byte i is printable ASCII. Shifted so that the
// printable range starts at the lowest signed byte: one signed compare.
inline unsigned printable_bytes(GlyphBytes glyphs) {
    constexpr std::uint8_t shift = 0x80 - first_printable_ascii;
    constexpr auto past_last = static_cast<std::int8_t>(static_cast<std::uint8_t>(last_printable_ascii + 1 + shift));
    const ByteMask printable = std::bit_cast<ByteMask>(glyphs + shift) < past_last;
#if defined(__SSE2__)
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(std::bit_cast<char __attribute__((vector_size(16)))>(printable)));
#else
    unsigned bits = 0;
    for (int i = 0; i < cells_per_pair; ++i) bits |= (static_cast<unsigned>(printable[i]) & 1u) << i;
    return bits;
#endif
}

// The lanes one cell further on, the last lane zero: one shift of the
// whole vector.
inline CellVector lanes_shifted_down(CellVector v) { return __builtin_shufflevector(v, CellVector{}, 1, 2, 3, 4, 5, 6, 7, 8); }
#else
inline constexpr bool cell_vectors = false;
#endif
