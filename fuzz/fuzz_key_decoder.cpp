// Fuzz target: any bytes, split into reads of any size with any pauses,
// go through the key pump on a fake clock and decode to keys without a
// crash, a stuck buffer, a wait that never ends or a control character
// passed off as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "key_pump.h"

namespace {

// Pauses around the waits and their edges.
constexpr int pauses_ms[16] = {0, 1, 20, 49, 50, 51, 60, 200, 251, 499, 999, 1000, 1001, 1500, 2600, 0};

void check_key(const Key& key) {
    if (key.code == KeyCode::Text && (key.value < 0x20 || key.value == 0x7F || key.value > 0x10FFFF)) std::abort();
    if (key.code == KeyCode::Function && (key.value < 1 || key.value > 20)) std::abort();
}

struct Script {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 1;
    long long now = 0;
    long long next_read_ms = 0;  // when the next chunk arrives
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyPump pump;
    pump.decoder.utf8 = (data[0] & 1) == 0;
    const KeyUnit unit = (data[0] & 2) ? KeyUnit::Press : KeyUnit::Key;
    pump_await_positions(pump, (data[0] >> 2) & 3, 0, 1000);
    if (data[0] & 16) pump_await_device_attributes(pump, 0);
    Script s{data, size};
    bool ended = false;
    const auto clock = [&] { return s.now; };
    // Each chunk: a control byte (its length and the pause before it), then its bytes.
    const auto wait = [&](int ms) {
        if (s.at >= s.size) {
            if (ms < 0) {
                ended = true;
                return false;
            }
            s.now += ms;
            return true;
        }
        const std::uint8_t control = s.data[s.at];
        const long long arrives = s.now + pauses_ms[control >> 4];
        if (ms >= 0 && arrives > s.now + ms) {
            s.now += ms;
            return true;
        }
        s.now = arrives;
        std::size_t chunk = control % 16 + 1;
        ++s.at;
        std::size_t n = chunk < s.size - s.at ? chunk : s.size - s.at;
        if (n > pump_space(pump)) n = pump_space(pump);
        pump_feed(pump, s.data + s.at, n, s.now);
        s.at += n;
        return true;
    };
    for (int guard = 0; !ended; ++guard) {
        if (guard > 100000) std::abort();  // a loop that never waits for input
        const long long before = s.now;
        const PumpStep step = pump_next(pump, unit, clock, wait);
        if (pump.decoder.len > pump.decoder.buf.size()) std::abort();
        if (step.status == PumpStatus::Key) check_key(step.key);
        if (step.status == PumpStatus::Position && pump.positions_awaited < 0) std::abort();
        if (s.now < before) std::abort();
    }
    // At the end of input with every wait over, nothing is left undecided.
    if (pump.decoder.state == DecoderState::Waiting || pump.positions_awaited != 0 || pump.device_attributes_awaited)
        std::abort();
    return 0;
}
