// A fixed buffer of bytes, so that building terminal output never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "decimal.h"

// What does not fit is dropped; the owners size their buffers so that this
// cannot happen for an 80x25 screen.
template <std::size_t N>
struct ByteBuffer {
    // Left uninitialised: only the first len bytes are ever read, and a
    // zero-fill would touch every page of a 64 KiB buffer at start-up.
    std::array<char, N> data;
    std::size_t len = 0;

    void add(std::string_view s) {
        std::size_t n = s.size() < N - len ? s.size() : N - len;
        for (std::size_t i = 0; i < n; ++i) data[len + i] = s[i];
        len += n;
    }
    // Up to four bytes, copied as a block while there is room for it.
    void add_short(const char* bytes, std::size_t n) {
        if (N - len >= 4) {
            std::memcpy(&data[len], bytes, 4);
            len += n;
        } else {
            add(std::string_view(bytes, n));
        }
    }
    // Another buffer's bytes, copied as a block of its whole size while
    // there is room for it (bytes past its len land past ours, unread).
    template <std::size_t M>
    void add_buffer(const ByteBuffer<M>& other) {
        if (N - len >= M) {
            std::memcpy(&data[len], other.data.data(), M);
            len += other.len;
        } else {
            add(other.view());
        }
    }
    void add(char c) {
        if (len < N) data[len++] = c;
    }
    void add_number(int n) {
        char digits[decimal_max_digits];
        add(std::string_view(digits, format_decimal(n, digits)));
    }
    std::string_view view() const { return {data.data(), len}; }
};

// How many digits add_number writes for n (0 to 999 on a screen).
constexpr int decimal_length(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Length of ESC [ n X, where a count of 1 is left out.
constexpr int csi_length(int n) { return n == 1 ? 3 : 3 + decimal_length(n); }

// Room for any frame of an 80x25 screen: every cell with its own colours
// and glyph takes well under half of it.
inline constexpr std::size_t render_buffer_bytes = 65536;
using OutBuffer = ByteBuffer<render_buffer_bytes>;
