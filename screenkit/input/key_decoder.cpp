// The decoder's state machine: what starts the buffer, decided now or
// waited for, and what a time-out leaves behind.
#include "key_decoder.h"

#include <algorithm>
#include <cstring>

#include "combining_marks.h"
#include "csi_parser.h"
#include "key_table.h"
#include "utf8.h"

namespace {


// ESC ] OSC, ESC P DCS, ESC _ APC, ESC ^ PM, ESC X SOS
bool is_string_intro(std::uint8_t c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// What one step of decoding found at the start of the buffer.
struct Step {
    enum Kind : std::uint8_t { Key, Swallow, Report, NeedMore } kind = Swallow;
    std::size_t used = 0;
    ::Key key{};
    bool prefix = false;  // an Esc whose next key in the burst is of the same press
    ::Report report{};
};

Step key_step(Key key, std::size_t used) { return Step{Step::Key, used, key}; }
Step swallow_step(std::size_t used) { return Step{Step::Swallow, used}; }
Step need_more() { return Step{Step::NeedMore}; }

InputView view(const KeyDecoder& dec, bool more_may_come) {
    return InputView{dec.buf.data(), dec.len, dec.burst_start, more_may_come};
}

// The buffer holds ESC [ and digits and semicolons, at least one digit:
// while a position report is awaited, more likely the start of one than a key.
bool report_start(const KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    if (b[1] != '[') return false;
    bool digit = false;
    for (std::size_t i = 2; i < dec.len; ++i) {
        if (b[i] >= '0' && b[i] <= '9')
            digit = true;
        else if (b[i] != ';')
            return false;
    }
    return digit;
}

// The tail of a sequence that ran out of time at now_ms may open the next burst.
void expect_late_tail(KeyDecoder& dec, DecoderState state, std::size_t taken, long long now_ms) {
    dec.state = state;
    dec.deadline_ms = now_ms + late_tail_window_ms;
    dec.tail_room = max_sequence > taken ? max_sequence - taken : 0;
}

// A complete sequence: a report, or a key.
Step complete_sequence(const KeyDecoder& dec, const ParsedSequence& seq) {
    const Report report = recognise_sequence_report(seq, dec.awaiting);
    if (report.status == Recognition::Complete) {
        if (report.kind == ReportKind::Swallowed) return swallow_step(report.used);
        return Step{Step::Report, report.used, {}, false, report};
    }
    return key_step(sequence_key(seq), seq.length);
}

// ESC [ or ESC O and what follows.
Step sequence_step(KeyDecoder& dec, bool more_may_come, long long now_ms) {
    ParsedSequence seq;
    switch (parse_sequence(dec.buf.data(), dec.len, seq)) {
        case ParseStatus::NeedMore:
            if (more_may_come) return need_more();
            expect_late_tail(dec, DecoderState::LateTail, dec.len, now_ms);
            if (dec.awaiting.position && report_start(dec)) return swallow_step(dec.len);
            return key_step(plain_key(KeyCode::Other), dec.len);
        case ParseStatus::Overlong: dec.state = DecoderState::Discarding; return swallow_step(seq.length);
        case ParseStatus::Broken: return key_step(plain_key(KeyCode::Other), seq.length);
        case ParseStatus::Complete: break;
    }
    const Report mouse = recognise_x10_mouse(view(dec, more_may_come), seq);
    if (mouse.status == Recognition::Complete) return swallow_step(mouse.used);
    if (mouse.status == Recognition::NeedMore) return need_more();
    return complete_sequence(dec, seq);
}

// A string: swallowed, waited for, or no string (its ESC is the Esc key).
Step string_step(const KeyDecoder& dec, bool more_may_come) {
    const Report r = recognise_string(view(dec, more_may_come));
    if (r.status == Recognition::Complete) return swallow_step(r.used);
    if (r.status == Recognition::NeedMore) return need_more();
    return key_step(plain_key(KeyCode::Escape), 1);
}

// A UTF-8 character; an invalid byte is dropped, a cut one is Other.
Step utf8_step(const KeyDecoder& dec, bool more_may_come) {
    const Utf8Decoded d = decode_utf8(dec.buf.data(), dec.len);
    switch (d.status) {
        case Utf8Status::Complete: return key_step(text_key(d.code_point), d.length);
        case Utf8Status::Invalid: return swallow_step(1);
        case Utf8Status::NeedMore: break;
    }
    if (more_may_come) return need_more();
    return key_step(plain_key(KeyCode::Other), dec.len);
}

// Decodes what starts the buffer. Without more_may_come the wait for the
// rest has run out: what has begun is decided as it stands.
Step next_step(KeyDecoder& dec, bool more_may_come, long long now_ms) {
    const std::uint8_t* b = dec.buf.data();
    const InputView in = view(dec, more_may_come);
    const std::uint8_t c = b[0];
    if (c == esc) {
        if (dec.len == 1) {
            if (more_may_come) return need_more();
            expect_late_tail(dec, DecoderState::LateTailAfterEscape, 1, now_ms);
            return key_step(plain_key(KeyCode::Escape), 1);
        }
        if (b[1] == '[' || b[1] == 'O') return sequence_step(dec, more_may_come, now_ms);
        if (is_string_intro(b[1])) return string_step(dec, more_may_come);
        // Esc, then the next byte on its own: in one burst, one key press.
        Step step = key_step(plain_key(KeyCode::Escape), 1);
        step.prefix = in.same_burst(0, 1);
        return step;
    }
    if (c >= 0x80) {
        if (!dec.utf8) return key_step(Key{KeyCode::LegacyByte, c}, 1);
        return utf8_step(dec, more_may_come);
    }
    if (c == '\r' && dec.len > 1 && b[1] == '\n' && in.same_burst(0, 1))
        return key_step(plain_key(KeyCode::Enter), 2);  // CR LF in one burst: one Enter
    return key_step(byte_key(c), 1);
}

void consume(KeyDecoder& dec, std::size_t n) {
    n = std::min(n, dec.len);
    std::memmove(dec.buf.data(), dec.buf.data() + n, dec.len - n);
    dec.len -= n;
    dec.burst_start = dec.burst_start > n ? dec.burst_start - n : 0;
}

// Drops the late tail of a timed-out sequence from the start of the buffer.
// After a lone ESC the tail must be whole: "[" or "O" alone is a typed key.
void drop_late_tail(KeyDecoder& dec) {
    const bool after_escape = dec.state == DecoderState::LateTailAfterEscape;
    dec.state = DecoderState::Ready;
    if (dec.burst_ms > dec.deadline_ms) return;  // too late to be a tail: typed keys
    const std::uint8_t* b = dec.buf.data();
    const std::size_t room = std::min(dec.len, dec.tail_room);
    std::size_t i = 0;
    if (after_escape) {
        if (b[0] != '[' && b[0] != 'O') return;
        i = 1;
    }
    while (i < room && (is_param_byte(b[i]) || is_intermediate(b[i]))) ++i;
    if (i < room && is_final(b[i])) {
        consume(dec, i + 1);
    } else if (!after_escape) {
        const bool may_go_on = i == dec.len && i < dec.tail_room;  // the tail may go on in the next burst
        consume(dec, i);
        if (may_go_on) {
            dec.state = DecoderState::LateTail;
            dec.tail_room -= i;
        }
    }
}

// Drops the rest of an overlong sequence up to its final byte.
void discard(KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    std::size_t i = 0;
    while (i < dec.len && (is_param_byte(b[i]) || is_intermediate(b[i]))) ++i;
    if (i == dec.len) {
        consume(dec, i);
        return;
    }
    dec.state = DecoderState::Ready;
    consume(dec, is_final(b[i]) ? i + 1 : i);
}

// Whether `key` continues the press of the key before it, and what the
// keys after it may continue.
bool continues_press(KeyDecoder& dec, const Step& step) {
    const bool prefixed = dec.press_tail == PressTail::AnyKey;
    const bool continues = prefixed || (dec.press_tail == PressTail::CombiningMarks && step.key.code == KeyCode::Text &&
                                        is_combining_mark(static_cast<char32_t>(step.key.value)));
    if (step.prefix && !prefixed)  // the key an ESC prefixes is no prefix itself (Alt-Esc)
        dec.press_tail = PressTail::AnyKey;
    else
        dec.press_tail = step.key.code == KeyCode::Text ? PressTail::CombiningMarks : PressTail::None;
    return continues;
}

}  // namespace

std::size_t decoder_space(const KeyDecoder& dec) { return dec.buf.size() - dec.len; }

void decoder_discard(KeyDecoder& dec) {
    dec.len = 0;
    dec.burst_start = 0;
    dec.state = DecoderState::Ready;
    dec.deadline_ms = 0;
    dec.tail_room = 0;
    dec.press_tail = PressTail::None;
}

void decoder_feed(KeyDecoder& dec, const std::uint8_t* data, std::size_t n, long long now_ms, bool continues_burst) {
    n = std::min(n, decoder_space(dec));
    if (n == 0) return;
    std::memcpy(dec.buf.data() + dec.len, data, n);
    if (!continues_burst) {
        dec.burst_start = dec.len;
        dec.burst_ms = now_ms;
        if (dec.len == 0) dec.press_tail = PressTail::None;
    }
    dec.len += n;
    if (dec.state == DecoderState::Waiting) dec.state = DecoderState::Ready;
}

int decoder_wait_ms(const KeyDecoder& dec) {
    if (dec.len == 0) return 0;
    const std::uint8_t* b = dec.buf.data();
    if (dec.len == 1 && b[0] == esc) return dec.escape_wait_ms;
    // ESC [ M, the SCO F1 key, or the start of an X10 mouse report.
    if (dec.len >= 3 && dec.len < 3 + x10_report_bytes && b[0] == esc && b[1] == '[' && b[2] == 'M') return dec.escape_wait_ms;
    return sequence_timeout_ms;
}

long long decoder_deadline(const KeyDecoder& dec) {
    return dec.state == DecoderState::Waiting ? dec.deadline_ms : -1;
}

DecodeResult decoder_next(KeyDecoder& dec, long long now_ms) {
    for (;;) {
        if (dec.len == 0) {
            if (dec.state == DecoderState::Waiting) dec.state = DecoderState::Ready;
            return {};
        }
        if (dec.state == DecoderState::Discarding) {
            discard(dec);
            continue;
        }
        if (dec.state == DecoderState::LateTail || dec.state == DecoderState::LateTailAfterEscape) {
            drop_late_tail(dec);
            continue;
        }
        const bool timed_out = dec.state == DecoderState::Waiting && now_ms >= dec.deadline_ms;
        if (timed_out) dec.state = DecoderState::Ready;  // the step may leave a late tail to expect
        const Step step = next_step(dec, !timed_out, now_ms);
        if (step.kind == Step::NeedMore) {
            if (dec.state != DecoderState::Waiting) {
                dec.state = DecoderState::Waiting;
                dec.deadline_ms = now_ms + decoder_wait_ms(dec);
            }
            return {DecodeStatus::Partial};
        }
        // The bytes after this step are the first of the newest burst: no
        // key there continues a press begun before it.
        const bool into_newest_burst = dec.burst_start > 0 && step.used >= dec.burst_start;
        const bool continues = step.kind == Step::Key && continues_press(dec, step);
        if (step.kind == Step::Report || into_newest_burst) dec.press_tail = PressTail::None;
        consume(dec, step.used);
        if (step.kind == Step::Key) return DecodeResult{DecodeStatus::Key, step.key, continues};
        if (step.kind == Step::Report) return DecodeResult{DecodeStatus::Report, {}, false, step.report};
    }
}
