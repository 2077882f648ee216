// The escape-sequence parser: the bytes after ESC [ or ESC O to a parsed
// sequence (introducer, parameters, marker, intermediates, final byte).
// Pure: it looks only at the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>

// A longer CSI or SS3 sequence is no key: it is dropped up to its final byte.
inline constexpr std::size_t max_sequence = 64;
// Parameters kept; further ones are counted only.
inline constexpr int max_params = 4;

inline constexpr std::uint8_t esc = 0x1B;

enum class Intro : std::uint8_t { Csi, Ss3, LinuxF };  // ESC [, ESC O, ESC [ [

constexpr bool is_param_byte(std::uint8_t c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool is_intermediate(std::uint8_t c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool is_final(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

struct ParsedSequence {
    Intro intro = Intro::Csi;
    char final_byte = 0;
    int params[max_params] = {-1, -1, -1, -1};  // -1: left empty
    int param_count = 0;
    char marker = 0;  // < = > ? in the parameter string
    bool intermediates = false;
    std::size_t length = 0;  // bytes it takes; for a broken one, the bytes before the stray byte

    // Parameter i, or `absent` where it is missing or empty.
    int param(int i, int absent) const {
        return i < param_count && i < max_params && params[i] >= 0 ? params[i] : absent;
    }
};

enum class ParseStatus : std::uint8_t {
    Complete,  // a whole sequence
    NeedMore,  // the bytes so far begin one
    Broken,    // a byte that cannot be part of a sequence ends it early
    Overlong,  // past max_sequence without a final byte
};

// Parses the sequence b[0..n) starts with; b begins ESC [ or ESC O.
ParseStatus parse_sequence(const std::uint8_t* b, std::size_t n, ParsedSequence& seq);
