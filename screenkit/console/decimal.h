// Decimal digits of a non-negative number: the one formatter of the project.
#pragma once

#include <cstddef>

// Room for any int's digits.
inline constexpr std::size_t decimal_max_digits = 10;

// Writes the digits of n (n >= 0; a negative n writes 0) into out, which has
// room for decimal_max_digits; returns how many.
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
    char digits[decimal_max_digits]{};
    std::size_t k = 0;
    unsigned v = n < 0 ? 0U : static_cast<unsigned>(n);
    do {
        digits[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (std::size_t i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
    return k;
}
