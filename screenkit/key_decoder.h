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

// How long to wait for more bytes before a lone ESC counts as the Esc key.
inline constexpr int escape_timeout_ms = 50;
// How long to wait for the rest of a sequence (or UTF-8 character) that has
// begun, counted from when the decoder ran out of bytes.
inline constexpr int sequence_timeout_ms = 1000;

struct KeyDecoder {
    std::array<std::uint8_t, 4096> buf{};
    std::size_t len = 0;
    bool utf8 = true;         // false: bytes >= 0x80 are single characters of the locale
    bool skip_lf = false;     // the last key was a CR, so an LF right after it is the same Enter
    bool discarding = false;  // inside an overlong sequence: drop bytes up to its final byte
    // Cursor position reports asked for and not yet answered: while above 0,
    // ESC [ row ; col R is a report, otherwise the key it also stands for.
    int awaited_reports = 0;
};

// Key: `key` holds a keystroke. Empty: no bytes left. Partial: the buffer
// holds the start of a sequence; call again after more bytes or after
// decoder_wait_ms(). Report: a cursor position report, in report_row/col.
enum class DecodeStatus { Key, Empty, Partial, Report };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Empty;
    Key key{};
    int report_row = 0;
    int report_col = 0;
};

// Room left in the buffer for the next read.
std::size_t decoder_space(const KeyDecoder& dec);
// Appends the bytes of one read (one burst); what does not fit is dropped
// (callers read at most decoder_space()).
void decoder_feed(KeyDecoder& dec, const std::uint8_t* data, std::size_t n);
// The next key. idle_ms is the time since the decoder last returned Partial
// with no new bytes fed since (0 otherwise). A Partial is resolved once
// idle_ms reaches decoder_wait_ms().
DecodeResult decoder_next(KeyDecoder& dec, int idle_ms);
// How long a Partial may wait for the rest of its bytes.
int decoder_wait_ms(const KeyDecoder& dec);
