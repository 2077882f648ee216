// The key pump: the one loop between a back end's input and its keys, for
// every platform. It holds the decoder, the replies the program awaits and
// their time-outs, and decides from the time alone: here is a key, here is
// a reply, or wait at most so long. The back end only reads bytes (feeding
// them with pump_feed) and waits.
//
// A read that comes while the decoder waits for the rest of a begun
// sequence joins its burst: a sequence, an ESC-prefixed key or a report
// split by the link is one key press, as if it had come in one read.
//
// The lone-Esc wait follows the link: the first answer to a position
// request measures the round trip (an answer past its time-out too), and
// the wait becomes escape_wait_round_trips of it, no shorter than
// escape_timeout_ms (a local terminal) and no longer than
// escape_wait_ceiling_ms. So does the wait for answers still due: at least
// reply_wait_limit_ms, reply_wait_round_trips of the round trip where that
// is longer, and never longer than reply_wait_ceiling_ms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "key_decoder.h"
#include "keys.h"

// Bytes sent together leave a working link within about one round trip of
// each other; two leave room for a measure taken from one answer.
inline constexpr int escape_wait_round_trips = 2;
// Past this an Esc key would feel stuck; it stays well under the wait for a
// begun sequence, so a lone ESC is still told from one.
inline constexpr int escape_wait_ceiling_ms = 500;
// A question not answered in this time never will be, on a link whose
// round trip is not known or is short (a terminal 3 s away answers within
// it, even to a question asked before its first answer came); the
// hand-back waits this long at least for its device-attributes answer.
inline constexpr int reply_wait_limit_ms = 4000;
// On a link measured slower, answers may take this many round trips...
inline constexpr int reply_wait_round_trips = 2;
// ...but no longer than this: a link slower still would not be worked at.
inline constexpr int reply_wait_ceiling_ms = 10000;

// What a wait takes: every key (the entry line), or one key press (a page's
// "any key"), whose further keys are dropped, whatever waits next.
enum class KeyUnit : std::uint8_t { Key, Press };

enum class PumpStatus : std::uint8_t {
    Key,               // `key`
    Position,          // an awaited cursor position report: row, col
    DeviceAttributes,  // the awaited device-attributes answer
    RepliesTimedOut,   // awaited replies did not come in time
    Wait,              // wait at most wait_ms (-1: no limit) for input, then step again
};

struct PumpStep {
    PumpStatus status = PumpStatus::Wait;
    Key key{};
    int row = 0;
    int col = 0;
    int wait_ms = -1;
};

struct KeyPump {
    KeyDecoder decoder;
    int positions_awaited = 0;  // position reports asked for and not yet answered
    long long positions_asked_ms = 0;
    long long positions_deadline_ms = 0;
    int late_positions = 0;     // of those, answers past their time-out that may still come...
    long long late_until_ms = 0;  // ...until then, to be measured
    bool device_attributes_awaited = false;
    long long device_attributes_asked_ms = 0;
    long long device_attributes_deadline_ms = 0;
    long long replies_due_until_ms = -1;  // unanswered questions may still be answered until then
    int round_trip_ms = -1;               // measured by the first position answer; -1: not known
    long long looked_ms = -1;             // when the back end last looked for input
    bool dropping_press = false;          // keys continuing the press a Press wait took are dropped
    bool input_ended = false;             // set by the back end: no byte will come any more
    unsigned reads = 0;                   // reads fed so far: the keys of one read are one burst
    unsigned bell_read = ~0U;             // the read during which the bell last rang
};

// Room for the next read.
std::size_t pump_space(const KeyPump& pump);
// The bytes of one read, arrived at now_ms.
void pump_feed(KeyPump& pump, const std::uint8_t* data, std::size_t n, long long now_ms);
// Whether to ring the bell now: keys read together (a paste) ring it once
// per read. Records the ring.
bool pump_bell_due(KeyPump& pump);
// The back end looked for input at now_ms (a wait ended).
void pump_looked(KeyPump& pump, long long now_ms);
// `count` position requests went out at now_ms; their answers are awaited timeout_ms.
void pump_await_positions(KeyPump& pump, int count, long long now_ms, int timeout_ms);
// A device-attributes request went out at now_ms; awaited reply_wait_ms.
void pump_await_device_attributes(KeyPump& pump, long long now_ms);
// Whether any question may still be answered: before handing the terminal
// back, ask for device attributes and wait for the answer.
bool pump_replies_due(const KeyPump& pump, long long now_ms);
// The lone-Esc wait for a link of the given round trip.
int link_escape_wait_ms(int round_trip_ms);
// How long answers may take on a link of the given round trip (-1: not known).
int reply_wait_ms(int round_trip_ms);

// One decision at now_ms.
PumpStep pump_step(KeyPump& pump, long long now_ms, KeyUnit unit);

// Steps and waits until there is something for the back end: a key, a
// reply, a time-out, or a Wait after `wait` was woken by something else.
// now_ms() gives the time; wait(ms) waits at most ms (-1: no limit) for
// input, feeding what comes with pump_feed, and returns false when woken by
// something the back end must see to first (a signal, a console event, the
// end of input).
template <class Clock, class WaitFn>
PumpStep pump_next(KeyPump& pump, KeyUnit unit, Clock&& now_ms, WaitFn&& wait) {
    for (;;) {
        const PumpStep step = pump_step(pump, now_ms(), unit);
        if (step.status != PumpStatus::Wait) return step;
        const bool go_on = wait(step.wait_ms);
        pump_looked(pump, now_ms());
        if (!go_on) return step;
    }
}
