// Sending the repeat probe and applying its answers.
#include "posix_probe.h"

#include "posix_clock.h"
#include "posix_screen.h"

WriteEnd start_probe(PosixTerminal& term, const ScreenModel& screen) {
    // Not over the one line of a window too small: that waits for a frame.
    if (term.probe_sent || !term.keyboard_is_screen || term.size_notice_shown) return WriteEnd::Done;
    const int row = probe_row(screen, term.renderer.caps.rows, term.renderer.caps.cols);
    if (row == 0) return WriteEnd::Done;
    term.probe_sent = true;
    const long long now = now_ms();
    ProbeBytes bytes = probe_start(term.probe, row, term.renderer.caps.utf8, now);
    pump_await_positions(term.pump, term.probe.sent, now, probe_timeout_ms);
    if (WriteEnd w = send(term, bytes.view()); w != WriteEnd::Done) return w;
    renderer_forget_state(term.renderer);
    return present(term, screen);  // the cursor back where the screen has it
}

void probe_settled(PosixTerminal& term) {
    if (term.probe_sent && !term.probe_applied && !probe_waiting(term.probe, now_ms())) {
        term.probe_applied = true;
        term.facts.repeat_ascii = term.probe.of(ProbeKind::Ascii);
        term.facts.repeat_multibyte = term.probe.of(ProbeKind::Multibyte);
        apply_caps(term);
    }
}
