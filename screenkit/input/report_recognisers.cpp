// The report recognisers.
#include "report_recognisers.h"

#include <initializer_list>

namespace {

constexpr std::uint8_t bel = 0x07;
constexpr int paste_start = 200;
constexpr int paste_end = 201;

Report swallowed(std::size_t used) { return Report{Recognition::Complete, ReportKind::Swallowed, used}; }
Report need_more() { return Report{Recognition::NeedMore}; }
Report not_mine() { return Report{}; }

// ESC [ < b ; x ; y M/m (SGR) and ESC [ b ; x ; y M (urxvt).
Report recognise_mouse(const ParsedSequence& seq) {
    if (seq.marker == '<' && (seq.final_byte == 'M' || seq.final_byte == 'm')) return swallowed(seq.length);
    if (seq.marker == 0 && seq.final_byte == 'M' && seq.param_count == 3) return swallowed(seq.length);
    return not_mine();
}

// ESC [ I and ESC [ O: focus in and out.
Report recognise_focus(const ParsedSequence& seq) {
    if (seq.marker == 0 && seq.param_count == 0 && (seq.final_byte == 'I' || seq.final_byte == 'O'))
        return swallowed(seq.length);
    return not_mine();
}

// ESC [ 200 ~ and ESC [ 201 ~ around a paste.
Report recognise_paste_marker(const ParsedSequence& seq) {
    const int first = seq.param(0, -1);
    if (seq.marker == 0 && seq.final_byte == '~' && seq.param_count == 1 && (first == paste_start || first == paste_end))
        return swallowed(seq.length);
    return not_mine();
}

// ESC [ row ; col R: a report while one is awaited. Otherwise row 1 is a
// modified F3 (a key), any other row a report no longer awaited: handed out
// while late answers may come, so that their round trip counts.
Report recognise_position(const ParsedSequence& seq, const AwaitedReplies& awaited) {
    if (seq.marker != 0 || seq.intermediates || seq.final_byte != 'R' || seq.param_count != 2) return not_mine();
    const Report position{Recognition::Complete, ReportKind::Position, seq.length, seq.param(0, 1), seq.param(1, 1)};
    if (awaited.position) return position;
    if (seq.param(0, -1) > 1) return awaited.late_position ? position : swallowed(seq.length);
    return not_mine();
}

// ESC [ ? ... c: the answer to a (primary) device-attributes request.
Report recognise_device_attributes(const ParsedSequence& seq, const AwaitedReplies& awaited) {
    if (seq.marker != '?' || seq.final_byte != 'c' || seq.intermediates) return not_mine();
    return Report{Recognition::Complete, awaited.device_attributes ? ReportKind::DeviceAttributes : ReportKind::Swallowed,
                  seq.length};
}

// Status (n) and window (t) reports, and every reply with a marker or an
// intermediate byte (secondary attributes, mode reports, keyboard flags).
Report recognise_other_reply(const ParsedSequence& seq) {
    if (seq.marker != 0 || seq.intermediates || seq.final_byte == 'n' || seq.final_byte == 't')
        return swallowed(seq.length);
    return not_mine();
}

}  // namespace

Report recognise_x10_mouse(const InputView& in, const ParsedSequence& seq) {
    if (seq.intro != Intro::Csi || seq.final_byte != 'M' || seq.param_count != 0 || seq.marker != 0 ||
        seq.intermediates)
        return not_mine();
    const std::size_t m = seq.length - 1;
    const std::size_t after = in.len - seq.length;
    const std::size_t seen = after < x10_report_bytes ? after : x10_report_bytes;
    for (std::size_t k = 1; k <= seen; ++k)
        if (in.bytes[m + k] < 0x20 || !in.same_burst(m, m + k)) return not_mine();
    if (seen == x10_report_bytes) return swallowed(seq.length + x10_report_bytes);
    // Cut short at the end of what has come: the rest may still be on its way.
    if (in.more_may_come && in.same_burst(m, in.len - 1)) return need_more();
    return not_mine();
}

Report recognise_sequence_report(const ParsedSequence& seq, const AwaitedReplies& awaited) {
    if (seq.intro != Intro::Csi) {
        return seq.marker != 0 || seq.intermediates ? swallowed(seq.length) : not_mine();
    }
    for (Report r : {recognise_mouse(seq), recognise_focus(seq), recognise_paste_marker(seq),
                     recognise_position(seq, awaited), recognise_device_attributes(seq, awaited),
                     recognise_other_reply(seq)})
        if (r.status != Recognition::NotMine) return r;
    return not_mine();
}

Report recognise_string(const InputView& in) {
    const std::uint8_t* b = in.bytes;
    for (std::size_t i = 2; i < in.len; ++i) {
        if (i >= max_string) return not_mine();
        const std::uint8_t c = b[i];
        if (c == bel) return swallowed(i + 1);
        if (c == esc) {
            if (i + 1 == in.len) return in.more_may_come ? need_more() : not_mine();
            return b[i + 1] == '\\' ? swallowed(i + 2) : not_mine();
        }
        if (c < 0x20 || c == 0x7F) return not_mine();
    }
    return in.more_may_come ? need_more() : not_mine();
}
