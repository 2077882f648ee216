// Fuzz target: any bytes, split into reads of any size with any pauses,
// decode to keys without a crash, a stuck buffer or a control character
// passed off as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder dec;
    dec.utf8 = size == 0 || (data[0] & 1) == 0;
    std::size_t i = size > 0 ? 1 : 0;
    while (i < size) {
        // Each chunk: a control byte (its length and the pause after it), then its bytes.
        std::size_t chunk = data[i] % 16 + 1;
        int pause = (data[i] >> 4) * 8;  // 0 to 120 ms
        ++i;
        std::size_t n = chunk < size - i ? chunk : size - i;
        if (n > decoder_space(dec)) n = decoder_space(dec);
        decoder_feed(dec, data + i, n);
        i += n;
        for (int guard = 0; guard < 10000; ++guard) {
            DecodeResult r = decoder_next(dec, pause);
            if (r.status != DecodeStatus::Key) {
                if (r.status == DecodeStatus::Partial && pause >= escape_timeout_ms) std::abort();
                break;
            }
            if (r.key.code == KeyCode::Text && (r.key.value < 0x20 || r.key.value == 0x7F || r.key.value > 0x10FFFF))
                std::abort();
            if (r.key.code == KeyCode::Function && (r.key.value < 1 || r.key.value > 12)) std::abort();
        }
        if (dec.len > dec.buf.size()) std::abort();
    }
    // At the end of input with the Esc wait over, nothing is left undecided.
    for (int guard = 0; guard < 10000; ++guard)
        if (decoder_next(dec, escape_timeout_ms).status != DecodeStatus::Key) break;
    if (decoder_next(dec, escape_timeout_ms).status == DecodeStatus::Partial) std::abort();
    return 0;
}
