// The key-reading loop over the key pump.
#include "posix_key_reading.h"

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>

#include "posix_ending.h"
#include "posix_job_control.h"
#include "posix_probe.h"
#include "posix_screen.h"
#include "posix_signals.h"
#include "posix_write.h"

namespace {

constexpr std::size_t read_chunk = 4096;
// Primary device attributes: every terminal answers it, in order.
constexpr std::string_view device_attributes_request = "\x1b[c";

[[noreturn]] void input_closed(PosixTerminal& term, const ScreenModel& screen) {
    present(term, screen);
    end_with_message(term, "input closed");
}

void read_input(PosixTerminal& term, const ScreenModel& screen) {
    const std::size_t space = pump_space(term.pump);
    if (space == 0) return;
    unsigned char buf[read_chunk];
    ssize_t n = read(term.in_fd, buf, std::min(space, sizeof buf));
    if (n > 0) {
        pump_feed(term.pump, buf, static_cast<std::size_t>(n), now_ms());
        return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) input_closed(term, screen);
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, and reads
// what came. False when a signal woke it.
bool wait_input(PosixTerminal& term, const ScreenModel& screen, int timeout_ms) {
    pollfd fds[2] = {{term.in_fd, POLLIN, 0}, {term.wake_read_fd, POLLIN, 0}};
    const nfds_t count = term.wake_read_fd >= 0 ? 2 : 1;
    if (term.wake_read_fd < 0 && (timeout_ms < 0 || timeout_ms > no_pipe_check_ms)) timeout_ms = no_pipe_check_ms;
    int ready = poll(fds, count, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return false;
        end_with_message(term, "cannot wait for input");
    }
    const bool woken = count == 2 && (fds[1].revents & POLLIN);
    if (woken) drain_wake_pipe(term);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_input(term, screen);
    return !woken;
}

PumpStep pump_next_step(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit) {
    return pump_next(term.pump, unit, now_ms, [&](int timeout_ms) { return wait_input(term, screen, timeout_ms); });
}

}  // namespace

Key next_key(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit) {
    for (;;) {
        act_on_signals(term, screen);
        probe_settled(term);
        const PumpStep step = pump_next_step(term, screen, unit);
        if (step.status == PumpStatus::Key) return step.key;
        if (step.status == PumpStatus::Position) probe_take_report(term.probe, step.row, step.col);
        // Time-outs settle the probe at the top; a Wait: a signal came.
    }
}

void consume_replies(PosixTerminal& term, const ScreenModel& screen) {
    // Without a question outstanding nothing is due: keys typed ahead stay
    // for whatever reads next, as they would after any program.
    if (!term.keyboard_is_screen || !pump_replies_due(term.pump, now_ms())) return;
    send(term, device_attributes_request);
    pump_await_device_attributes(term.pump, now_ms());
    while (term.pump.device_attributes_awaited) {
        if (term.shared.pending_end != 0) end_by_signal(term, term.shared.pending_end);
        const PumpStep step = pump_next_step(term, screen, KeyUnit::Key);
        if (step.status == PumpStatus::Position) probe_take_report(term.probe, step.row, step.col);
    }
    probe_settled(term);
    // What is still unread (the rest of an answer that never ended, keys
    // typed meanwhile) is not the shell's.
    tcflush(term.in_fd, TCIFLUSH);
}
