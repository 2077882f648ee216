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

    // Where it fits, a copy of the whole: for a literal, of a known size.
    void add(std::string_view s) {
        if (s.size() <= N - len) {
            std::memcpy(data.data() + len, s.data(), s.size());
            len += s.size();
        } else {
            std::memcpy(data.data() + len, s.data(), N - len);
            len = N;
        }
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
    void add(char c) {
        if (len < N) data[len++] = c;
    }
    // Straight into the buffer while there is room for any number.
    void add_number(int n) {
        if (N - len >= decimal_max_digits) {
            len += format_decimal(n, data.data() + len);
        } else {
            add_number_at_end(n);
        }
    }
    std::string_view view() const { return {data.data(), len}; }

private:
    // Through a copy, which add cuts to what fits.
    [[gnu::noinline]] void add_number_at_end(int n) {
        char digits[decimal_max_digits];
        add(std::string_view(digits, format_decimal(n, digits)));
    }
};

// How many digits add_number writes for n (0 to 999 on a screen).
constexpr int decimal_length(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Length of ESC [ n X, where a count of 1 is left out.
constexpr int csi_length(int n) { return n == 1 ? 3 : 3 + decimal_length(n); }

// Room for any frame of an 80x25 screen: every cell with its own colours
// and glyph takes well under half of it.
inline constexpr std::size_t render_buffer_bytes = 65536;
using OutBuffer = ByteBuffer<render_buffer_bytes>;
