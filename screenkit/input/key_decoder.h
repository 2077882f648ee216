// Turns the bytes a terminal sends into keys: a state machine over a byte
// buffer, with deadlines. Pure: bytes with the time they came go in, keys
// and awaited replies come out; the caller says what time it is.
//
// Escape sequences are parsed by parse_sequence and looked up in the key
// table; every complete key sequence is a key, and one that names none of
// the keys is KeyCode::Other. What terminals report on their own is
// swallowed by the report recognisers; a cursor position report or a
// device-attributes answer is handed out as DecodeStatus::Report while the
// caller awaits one (KeyDecoder::awaiting).
//
// Timing: a lone ESC becomes the Esc key after escape_wait_ms (as does ESC
// [ M, the SCO F1 key, which may begin a mouse report); the rest of any
// other begun sequence (ESC [, ESC O, parameters, a UTF-8 lead byte, a
// string) is waited for sequence_timeout_ms. The wait counts from when the
// decoder first reported the buffer Partial; new bytes start it anew. ESC
// followed by anything that begins no sequence is the Esc key, then that
// key. A sequence that runs out of time is one Other key (a cut UTF-8
// character too), but the cut start of a position report while one is
// awaited is no key. A string that runs out of time, grows past its bound
// or meets a control byte was no string: its ESC is the Esc key and its
// bytes are keys.
//
// Late tails: when a begun sequence ran out of time, the bytes that open
// the next burst and could finish it (parameter and intermediate bytes, then
// one final byte) are its late tail and are dropped, so that they are never
// typed; but only when that burst comes within late_tail_window_ms of the
// time-out, and only as far as the longest sequence. After a lone ESC ran
// out of time, a next burst that opens with a whole tail of its own ("[" or
// "O", then such a tail) is dropped the same way.
//
// Bursts: the bytes of one decoder_feed are one burst, or join the one
// before (continues_burst). An LF right after a CR is the same Enter only
// within one burst; ESC [ M with three more bytes in its burst is an X10
// mouse report. A key press is the keys of one burst that belong together:
// the key after an ESC prefix (Alt-x, Alt-Enter), and the combining marks
// after a character; those keys come with continues_press.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "keys.h"
#include "report_recognisers.h"

// How long to wait for more bytes before a lone ESC counts as the Esc key,
// on a local terminal (the key pump sets a longer wait for a slow link).
inline constexpr int escape_timeout_ms = 50;
// How long to wait for the rest of a sequence (or UTF-8 character) that has
// begun.
inline constexpr int sequence_timeout_ms = 1000;
// How long after a time-out the start of a burst may still be its late tail:
// a tail cut off by a stall arrives just after the wait; keys typed later
// are keys.
inline constexpr int late_tail_window_ms = 250;

enum class DecoderState : std::uint8_t {
    Ready,                // the buffer starts with a key, or is empty
    Waiting,              // the buffer starts with a begun sequence, reported Partial; it runs out at deadline_ms
    Discarding,           // inside an overlong sequence: bytes are dropped up to its final byte
    LateTail,             // a begun sequence ran out of time: its tail may open the next burst
    LateTailAfterEscape,  // a lone ESC ran out of time: "[" or "O" and a tail may open the next burst
};

// Which of the next keys of the burst continue the key press before them.
enum class PressTail : std::uint8_t {
    None,
    AnyKey,          // the key before was an ESC prefix
    CombiningMarks,  // the key before was a character
};

struct KeyDecoder {
    std::array<std::uint8_t, 4096> buf{};
    std::size_t len = 0;
    std::size_t burst_start = 0;  // where the bytes of the latest burst begin in buf
    long long burst_ms = 0;       // when the latest burst began to arrive
    bool utf8 = true;             // false: bytes >= 0x80 are single characters of the locale
    int escape_wait_ms = escape_timeout_ms;
    AwaitedReplies awaiting{};  // set by the caller: which replies count as replies

    DecoderState state = DecoderState::Ready;
    long long deadline_ms = 0;   // Waiting: when the wait runs out; LateTail*: until when a burst may be a tail
    std::size_t tail_room = 0;   // LateTail*: bytes a tail may still take
    PressTail press_tail = PressTail::None;
};

// Key: `key` holds a keystroke. Empty: no bytes left. Partial: the buffer
// holds the start of a sequence; call again after more bytes or at
// decoder_deadline(). Report: an awaited reply, `report` says which.
enum class DecodeStatus { Key, Empty, Partial, Report };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Empty;
    Key key{};
    bool continues_press = false;  // a key of the same press as the key before it
    Report report{};
};

// Room left in the buffer for the next read.
std::size_t decoder_space(const KeyDecoder& dec);
// Drops every byte held, a begun sequence included (the console flushed
// its input): the next read starts afresh.
void decoder_discard(KeyDecoder& dec);
// Appends the bytes of one read that arrived at now_ms; what does not fit
// is dropped (callers read at most decoder_space()). With continues_burst
// they join the burst before.
void decoder_feed(KeyDecoder& dec, const std::uint8_t* data, std::size_t n, long long now_ms,
                  bool continues_burst = false);
// The next key at now_ms. A Partial is resolved once it has been reported
// and now_ms reaches its deadline; a first call after new bytes never
// resolves one.
DecodeResult decoder_next(KeyDecoder& dec, long long now_ms);
// How long what the buffer holds may wait for the rest of its bytes:
// escape_wait_ms for a lone ESC or ESC [ M, sequence_timeout_ms for
// anything else begun, 0 with no bytes.
int decoder_wait_ms(const KeyDecoder& dec);
// When the reported Partial runs out; -1 when nothing waits.
long long decoder_deadline(const KeyDecoder& dec);
