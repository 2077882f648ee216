// Turns the bytes a terminal sends into keys. Pure: bytes and the time since
// the last byte arrived go in, keys come out.
//
// Escape sequences are parsed generically: CSI (ESC [) and SS3 (ESC O)
// introducers, parameter bytes, then a final byte, and looked up in one
// table. A lone ESC is told from the start of a sequence by waiting
// escape_timeout_ms for more bytes. Unknown or malformed sequences are
// swallowed whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "keys.h"

inline constexpr int escape_timeout_ms = 50;

struct KeyDecoder {
    std::array<std::uint8_t, 4096> buf{};
    std::size_t len = 0;
    bool utf8 = true;         // false: bytes >= 0x80 are single characters of the locale
    bool skip_lf = false;     // the last key was a CR, so an LF right after it is the same Enter
    bool discarding = false;  // inside an overlong sequence: drop bytes up to its final byte
};

enum class DecodeStatus { Key, Empty, Partial };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Empty;
    Key key{};
};

// Room left in the buffer for the next read.
std::size_t decoder_space(const KeyDecoder& dec);
// Appends bytes; what does not fit is dropped (callers read at most decoder_space()).
void decoder_feed(KeyDecoder& dec, const std::uint8_t* data, std::size_t n);
// The next key. Partial means the buffer holds the start of a sequence that
// may still complete; once idle_ms reaches escape_timeout_ms it is resolved
// (a lone ESC becomes Escape, anything else is dropped).
DecodeResult decoder_next(KeyDecoder& dec, int idle_ms);
