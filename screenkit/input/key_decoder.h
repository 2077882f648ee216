// Turns the bytes a terminal sends into keys. Pure: bytes and the time the
// decoder has waited go in, keys come out.
//
// Escape sequences are parsed generically: CSI (ESC [) and SS3 (ESC O)
// introducers, parameter and intermediate bytes, then a final byte, and
// looked up in one table. Every complete key sequence is a key; one that
// names none of the keys is KeyCode::Other. Only what terminals report on
// their own is swallowed: mouse and focus reports, paste markers, replies to
// queries, and OSC, DCS, APC, PM and SOS strings. A cursor position report
// is handed out as DecodeStatus::Report while one is awaited.
//
// Timing: a lone ESC becomes the Esc key after escape_timeout_ms; the rest
// of a begun sequence (ESC [, ESC O, parameters, a UTF-8 lead byte, a
// string) is waited for sequence_timeout_ms. ESC followed by anything that
// begins no sequence is the Esc key, then that key. A sequence that runs out
// of time is one Other key (a cut UTF-8 character too), but the cut start of
// a position report while one is awaited is no key. A string that runs out
// of time, grows past its bound or meets a control byte was no string: its
// ESC is the Esc key and its bytes are keys.
//
// Late tails: when a begun sequence ran out of time, the bytes that open the
// next burst and could finish it (parameter and intermediate bytes, then one
// final byte) are its late tail and are dropped, so that they are never
// typed. After a lone ESC ran out of time, a next burst that opens with a
// whole tail of its own ("[" or "O", then such a tail) is dropped the same way.
//
// Bursts: the bytes of one decoder_feed are one burst. An LF right after a CR
// is the same Enter only within one burst; ESC [ M with three more bytes in
// its burst is an X10 mouse report, and without them the SCO F1 key.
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

// What the start of the next burst is checked for after a timeout.
enum class LateTail : std::uint8_t {
    None,
    AfterEscape,  // a lone ESC ran out of time: "[" or "O" and a tail
    Sequence,     // a begun sequence ran out of time: its tail
};

struct KeyDecoder {
    std::array<std::uint8_t, 4096> buf{};
    std::size_t len = 0;
    std::size_t burst_start = 0;  // where the bytes of the latest decoder_feed begin in buf
    bool utf8 = true;             // false: bytes >= 0x80 are single characters of the locale
    bool discarding = false;      // inside an overlong sequence: drop bytes up to its final byte
    bool waited = false;          // the buffer was reported Partial and nothing was fed since
    LateTail late_tail = LateTail::None;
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
// with no new bytes fed since (0 otherwise). A Partial is resolved once it
// has been returned and idle_ms reaches decoder_wait_ms(); a first call after
// new bytes never resolves one, whatever idle_ms says.
DecodeResult decoder_next(KeyDecoder& dec, int idle_ms);
// How long a Partial may wait for the rest of its bytes: escape_timeout_ms
// for a lone ESC, sequence_timeout_ms for anything begun (0 with no bytes).
int decoder_wait_ms(const KeyDecoder& dec);
