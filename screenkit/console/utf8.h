// UTF-8: the one encoder and decoder of the project.
#pragma once

#include <cstddef>
#include <cstdint>

// Encodes a code point into out (room for 4 bytes); returns the length.
constexpr std::size_t encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// The length a UTF-8 sequence announces by its lead byte: 1 to 4, or 0 for
// a byte that cannot lead one (a continuation byte, 0xC0, 0xC1, 0xF5 and up).
constexpr std::size_t utf8_sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

enum class Utf8Status : std::uint8_t { Complete, NeedMore, Invalid };

struct Utf8Decoded {
    Utf8Status status = Utf8Status::Invalid;
    char32_t code_point = 0;
    std::size_t length = 0;  // bytes taken: the sequence when Complete, 1 when Invalid
};

// Decodes the first character of data[0..n): Complete with its code point
// and length; NeedMore when the bytes so far are a valid start; Invalid (one
// byte) for a bad lead or continuation, an overlong form, a surrogate or a
// code point past U+10FFFF.
// Takes bytes as unsigned char, uint8_t or char.
template <class Byte>
constexpr Utf8Decoded decode_utf8(const Byte* data, std::size_t n) {
    if (n == 0) return {Utf8Status::NeedMore, 0, 0};
    const auto byte_at = [data](std::size_t k) { return static_cast<std::uint8_t>(data[k]); };
    const std::size_t len = utf8_sequence_length(byte_at(0));
    if (len == 0) return {Utf8Status::Invalid, 0, 1};
    if (len == 1) return {Utf8Status::Complete, byte_at(0), 1};
    char32_t c = byte_at(0) & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= n) return {Utf8Status::NeedMore, 0, 0};
        if ((byte_at(k) & 0xC0) != 0x80) return {Utf8Status::Invalid, 0, 1};
        c = (c << 6) | (byte_at(k) & 0x3F);
        // Overlong three- and four-byte forms, surrogates and values past
        // U+10FFFF show in the second byte already.
        if (k == 1) {
            const char32_t top = c;  // lead bits and the first six
            if ((len == 3 && top < 0x20) || (len == 3 && top >= 0x360 && top < 0x380) ||
                (len == 4 && top < 0x10) || (len == 4 && top > 0x10F))
                return {Utf8Status::Invalid, 0, 1};
        }
    }
    return {Utf8Status::Complete, c, len};
}
