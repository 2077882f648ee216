// Sending the repeat probe and applying its answers.
#include "posix_probe.h"

#include "posix_screen.h"
#include "posix_write.h"

void start_probe(PosixTerminal& term, const ScreenModel& screen) {
    // Not over the one line of a window too small: that waits for a frame.
    if (term.probe_sent || !term.keyboard_is_screen || term.size_notice_shown) return;
    const int row = probe_row(screen, term.renderer.caps.rows, term.renderer.caps.cols);
    if (row == 0) return;
    term.probe_sent = true;
    ProbeBytes bytes = probe_start(term.probe, row, term.renderer.caps.utf8, now_ms());
    term.decoder.awaited_reports += term.probe.sent;
    send(term, bytes.view());
    term.probe_sent_ms = now_ms();
    renderer_forget_state(term.renderer);
    present(term, screen);  // the cursor back where the screen has it
}

void take_probe_report(PosixTerminal& term, int report_row, int report_col) {
    // The first answer in time measures the round trip; later ones add
    // nothing, and a late one is no answer.
    if (term.probe.answered == 0 && term.probe.sent > 0 && term.probe_round_trip_ms < 0 && !term.probe_applied)
        term.probe_round_trip_ms = static_cast<int>(now_ms() - term.probe_sent_ms);
    probe_take_report(term.probe, report_row, report_col);
}

bool probe_settled(PosixTerminal& term) {
    if (term.probe_sent && !term.probe_applied && !probe_waiting(term.probe, now_ms())) {
        term.probe_applied = true;
        term.facts.repeat_ascii = term.probe.of(ProbeKind::Ascii);
        term.facts.repeat_multibyte = term.probe.of(ProbeKind::Multibyte);
        apply_caps(term);
    }
    return !term.probe_sent || term.probe_applied;
}
