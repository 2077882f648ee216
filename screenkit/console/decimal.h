// Decimal digits of a non-negative number: the one formatter of the project.
#pragma once

#include <cstddef>

// Room for any int's digits.
inline constexpr std::size_t decimal_max_digits = 10;

// Writes the digits of n (n >= 0; a negative n writes 0) into out, which has
// room for decimal_max_digits; returns how many. Straight into out, last
// digit first, with no array of its own (which would cost every caller a
// stack guard).
constexpr std::size_t format_decimal(int n, char* out) {
    // Screen rows and columns, the common case, without the loop.
    if (n >= 0 && n < 10) {
        out[0] = static_cast<char>('0' + n);
        return 1;
    }
    if (n >= 10 && n < 100) {
        out[0] = static_cast<char>('0' + n / 10);
        out[1] = static_cast<char>('0' + n % 10);
        return 2;
    }
    unsigned v = n < 0 ? 0U : static_cast<unsigned>(n);
    std::size_t k = 1;
    for (unsigned rest = v / 10; rest > 0; rest /= 10) ++k;
    for (std::size_t i = k; i > 0; v /= 10) out[--i] = static_cast<char>('0' + v % 10);
    return k;
}
