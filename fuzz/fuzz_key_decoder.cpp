// Fuzz target: any bytes, split into reads of any size with any pauses,
// decode to keys without a crash, a stuck buffer, a wait that never ends or a
// control character passed off as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "key_decoder.h"

namespace {

// Pauses around both waits and their edges.
constexpr int pauses_ms[16] = {0, 1, 20, 49, 50, 51, 60, 200, 500, 999, 1000, 1001, 1500, 3000, 0, 0};

void check_key(const Key& key) {
    if (key.code == KeyCode::Text && (key.value < 0x20 || key.value == 0x7F || key.value > 0x10FFFF)) std::abort();
    if (key.code == KeyCode::Function && (key.value < 1 || key.value > 20)) std::abort();
}

// Takes every key the decoder gives after `pause` ms without new bytes.
void drain(KeyDecoder& dec, int pause) {
    bool waited = false;
    for (int guard = 0; guard < 10000; ++guard) {
        const int awaited = dec.awaited_reports;
        DecodeResult r = decoder_next(dec, waited ? pause : 0);
        if (dec.len > dec.buf.size()) std::abort();
        if (r.status == DecodeStatus::Key) {
            check_key(r.key);
            continue;
        }
        if (r.status == DecodeStatus::Report) {
            if (awaited <= 0 || dec.awaited_reports != awaited - 1) std::abort();
            continue;
        }
        if (r.status == DecodeStatus::Empty) return;
        // Partial: once reported, the pause decides; a pause past the wait must end it.
        if (waited) {
            if (pause >= decoder_wait_ms(dec)) std::abort();
            return;
        }
        waited = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder dec;
    dec.utf8 = size == 0 || (data[0] & 1) == 0;
    dec.awaited_reports = size == 0 ? 0 : (data[0] >> 1) & 3;
    std::size_t i = size > 0 ? 1 : 0;
    while (i < size) {
        // Each chunk: a control byte (its length and the pause after it), then its bytes.
        std::size_t chunk = data[i] % 16 + 1;
        int pause = pauses_ms[data[i] >> 4];
        ++i;
        std::size_t n = chunk < size - i ? chunk : size - i;
        if (n > decoder_space(dec)) n = decoder_space(dec);
        decoder_feed(dec, data + i, n);
        i += n;
        drain(dec, pause);
    }
    // At the end of input with every wait over, nothing is left undecided.
    drain(dec, sequence_timeout_ms);
    if (decoder_next(dec, sequence_timeout_ms).status == DecodeStatus::Partial) std::abort();
    return 0;
}
