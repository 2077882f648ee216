// The key pump's decisions.
#include "key_pump.h"

#include <algorithm>

namespace {

// Past every deadline: the time at which a begun sequence is decided when
// no byte will come any more.
constexpr long long far_future_ms = 1LL << 60;

PumpStep wait_step(int wait_ms) { return PumpStep{PumpStatus::Wait, {}, 0, 0, wait_ms}; }

// The shortest of the waits still running at now_ms (-1: none).
int next_wait(const KeyPump& pump, long long now_ms) {
    long long until = -1;
    const auto consider = [&](long long deadline) {
        if (deadline >= 0 && (until < 0 || deadline < until)) until = deadline;
    };
    consider(decoder_deadline(pump.decoder));
    if (pump.positions_awaited > 0) consider(pump.positions_deadline_ms);
    if (pump.device_attributes_awaited) consider(pump.device_attributes_deadline_ms);
    if (until < 0) return -1;
    return static_cast<int>(std::clamp<long long>(until - now_ms, 0, 1 << 30));
}

// A deadline has come but nothing has been read since it came: one more
// look first, for bytes that came meanwhile (after a stop, or a busy spell).
bool look_first(const KeyPump& pump, long long deadline, long long now_ms) {
    return !pump.input_ended && now_ms >= deadline && pump.looked_ms < deadline;
}

}  // namespace

std::size_t pump_space(const KeyPump& pump) { return decoder_space(pump.decoder); }

void pump_feed(KeyPump& pump, const std::uint8_t* data, std::size_t n, long long now_ms) {
    const bool continues_burst = pump.decoder.state == DecoderState::Waiting;
    decoder_feed(pump.decoder, data, n, now_ms, continues_burst);
    ++pump.reads;
}

bool pump_bell_due(KeyPump& pump) {
    if (pump.bell_read == pump.reads) return false;
    pump.bell_read = pump.reads;
    return true;
}

void pump_looked(KeyPump& pump, long long now_ms) { pump.looked_ms = now_ms; }

void pump_await_positions(KeyPump& pump, int count, long long now_ms, int timeout_ms) {
    if (count <= 0) return;
    pump.positions_awaited += count;
    pump.positions_asked_ms = now_ms;
    pump.positions_deadline_ms = now_ms + timeout_ms;
}

void pump_await_device_attributes(KeyPump& pump, long long now_ms) {
    pump.device_attributes_awaited = true;
    pump.device_attributes_asked_ms = now_ms;
    pump.device_attributes_deadline_ms = now_ms + reply_wait_ms(pump.round_trip_ms);
}

bool pump_replies_due(const KeyPump& pump, long long now_ms) {
    return pump.positions_awaited > 0 || pump.device_attributes_awaited || now_ms < pump.replies_due_until_ms;
}

int link_escape_wait_ms(int round_trip_ms) {
    return std::clamp(round_trip_ms * escape_wait_round_trips, escape_timeout_ms, escape_wait_ceiling_ms);
}

int reply_wait_ms(int round_trip_ms) {
    if (round_trip_ms < 0) return reply_wait_limit_ms;
    const long long wait = static_cast<long long>(round_trip_ms) * reply_wait_round_trips;
    return static_cast<int>(std::clamp<long long>(wait, reply_wait_limit_ms, reply_wait_ceiling_ms));
}

namespace {

// The first answer measures the link: the lone-Esc wait and the wait for
// answers still due follow it.
void measure_round_trip(KeyPump& pump, long long now_ms) {
    if (pump.round_trip_ms >= 0) return;
    pump.round_trip_ms = static_cast<int>(std::min<long long>(now_ms - pump.positions_asked_ms, 1 << 30));
    pump.decoder.escape_wait_ms = link_escape_wait_ms(pump.round_trip_ms);
    const int reply_wait = reply_wait_ms(pump.round_trip_ms);
    if (pump.device_attributes_awaited)
        pump.device_attributes_deadline_ms = pump.device_attributes_asked_ms + reply_wait;
    if (pump.replies_due_until_ms >= 0)
        pump.replies_due_until_ms = std::max(pump.replies_due_until_ms, pump.positions_asked_ms + reply_wait);
}

}  // namespace

PumpStep pump_step(KeyPump& pump, long long now_ms, KeyUnit unit) {
    KeyDecoder& dec = pump.decoder;
    // A late answer is measured however late, up to the slowest link worked at.
    if (pump.late_positions > 0 && now_ms >= pump.late_until_ms) pump.late_positions = 0;
    for (;;) {
        const long long partial_deadline = decoder_deadline(dec);
        if (partial_deadline >= 0 && look_first(pump, partial_deadline, now_ms)) return wait_step(0);
        dec.awaiting = AwaitedReplies{pump.positions_awaited > 0, pump.device_attributes_awaited, pump.late_positions > 0};
        DecodeResult r = decoder_next(dec, now_ms);
        if (r.status == DecodeStatus::Partial && pump.input_ended) r = decoder_next(dec, far_future_ms);
        if (r.status == DecodeStatus::Key) {
            // The rest of a press a Press wait took, whatever waits next (the
            // entry line after the title's key).
            if (pump.dropping_press && r.continues_press) continue;
            pump.dropping_press = unit == KeyUnit::Press;
            return PumpStep{PumpStatus::Key, r.key};
        }
        if (r.status == DecodeStatus::Report && r.report.kind == ReportKind::Position) {
            measure_round_trip(pump, now_ms);
            if (pump.positions_awaited == 0) {
                // A late answer: measured, then dropped (its question was given up).
                if (--pump.late_positions == 0 && !pump.device_attributes_awaited) pump.replies_due_until_ms = -1;
                continue;
            }
            --pump.positions_awaited;
            return PumpStep{PumpStatus::Position, {}, r.report.row, r.report.col};
        }
        if (r.status == DecodeStatus::Report) {
            // A device-attributes answer comes after every answer asked for before it.
            pump.device_attributes_awaited = false;
            pump.positions_awaited = 0;
            pump.replies_due_until_ms = -1;
            return PumpStep{PumpStatus::DeviceAttributes};
        }
        break;
    }
    // Nothing to hand out now: replies past their time, or a wait.
    if (pump.positions_awaited > 0 && now_ms >= pump.positions_deadline_ms) {
        if (look_first(pump, pump.positions_deadline_ms, now_ms)) return wait_step(0);
        pump.late_positions = pump.positions_awaited;
        pump.late_until_ms = pump.positions_asked_ms + reply_wait_ceiling_ms;
        pump.positions_awaited = 0;
        pump.replies_due_until_ms =
            std::max(pump.replies_due_until_ms, pump.positions_asked_ms + reply_wait_ms(pump.round_trip_ms));
        return PumpStep{PumpStatus::RepliesTimedOut};
    }
    if (pump.device_attributes_awaited && now_ms >= pump.device_attributes_deadline_ms) {
        if (look_first(pump, pump.device_attributes_deadline_ms, now_ms)) return wait_step(0);
        pump.device_attributes_awaited = false;
        pump.replies_due_until_ms = -1;  // given up: the terminal answers nothing
        return PumpStep{PumpStatus::RepliesTimedOut};
    }
    return wait_step(next_wait(pump, now_ms));
}
