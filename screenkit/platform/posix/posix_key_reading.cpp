// The key-reading loop over the key pump.
#include "posix_key_reading.h"

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>

#include "posix_clock.h"
#include "posix_signals.h"

namespace {

constexpr std::size_t read_chunk = 4096;
// Primary device attributes: every terminal answers it, in order.
constexpr std::string_view device_attributes_request = "\x1b[c";

// Why a wait stopped short, for the caller.
struct Waiting {
    PosixTerminal& term;
    const ScreenModel* screen = nullptr;
    BeforeWait before_wait = nullptr;
    ReadStatus failure = ReadStatus::Look;
    WriteEnd write_end = WriteEnd::Done;
};

// Reads what came; false when input has ended or failed.
bool read_input(Waiting& w) {
    PosixTerminal& term = w.term;
    const std::size_t space = pump_space(term.pump);
    if (space == 0) return true;
    unsigned char buf[read_chunk];
    ssize_t n = read(term.in_fd, buf, std::min(space, sizeof buf));
    if (n > 0) {
        pump_feed(term.pump, buf, static_cast<std::size_t>(n), now_ms());
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    w.failure = ReadStatus::InputClosed;
    return false;
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, and reads
// what came; first, where the wait may block, shows the frame. False when
// the pump should stop: a signal woke it, or the frame, the wait or the
// read failed.
bool wait_input(Waiting& w, int timeout_ms) {
    PosixTerminal& term = w.term;
    if (timeout_ms != 0 && w.before_wait != nullptr) {
        const int awaited = term.pump.positions_awaited;
        w.write_end = w.before_wait(term, *w.screen);
        if (w.write_end != WriteEnd::Done) {
            w.failure = ReadStatus::ShowFailed;
            return false;
        }
        // A question went out with the frame (the probe): its time-out
        // shortens the wait, so the pump decides it anew.
        if (term.pump.positions_awaited != awaited) return true;
    }
    pollfd fds[2] = {{term.in_fd, POLLIN, 0}, {term.wake_read_fd, POLLIN, 0}};
    const nfds_t count = term.wake_read_fd >= 0 ? 2 : 1;
    if (term.wake_read_fd < 0 && (timeout_ms < 0 || timeout_ms > no_pipe_check_ms)) timeout_ms = no_pipe_check_ms;
    int ready = poll(fds, count, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return false;
        w.failure = ReadStatus::WaitFailed;
        return false;
    }
    const bool woken = count == 2 && (fds[1].revents & POLLIN);
    if (woken) drain_wake_pipe(term);
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) && !read_input(w)) return false;
    return !woken;
}

PumpStep next_step(Waiting& w, KeyUnit unit) {
    return pump_next(w.term.pump, unit, now_ms, [&](int timeout_ms) { return wait_input(w, timeout_ms); });
}

}  // namespace

KeyRead read_key(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit, BeforeWait before_wait) {
    Waiting w{term, &screen, before_wait};
    const PumpStep step = next_step(w, unit);
    if (step.status == PumpStatus::Key) return KeyRead{ReadStatus::Key, step.key};
    if (step.status == PumpStatus::Position) probe_take_report(term.probe, step.row, step.col);
    return KeyRead{w.failure, {}, w.write_end};
}

WriteEnd consume_replies(PosixTerminal& term) {
    // Without a question outstanding nothing is due: keys typed ahead stay
    // for whatever reads next, as they would after any program.
    if (!term.keyboard_is_screen || !pump_replies_due(term.pump, now_ms())) return WriteEnd::Done;
    if (WriteEnd w = send(term, device_attributes_request); w != WriteEnd::Done) return w;
    pump_await_device_attributes(term.pump, now_ms());
    Waiting w{term};
    while (term.pump.device_attributes_awaited) {
        if (term.shared.pending_end != 0) return WriteEnd::Signalled;
        const PumpStep step = next_step(w, KeyUnit::Key);
        if (step.status == PumpStatus::Position) probe_take_report(term.probe, step.row, step.col);
        if (w.failure != ReadStatus::Look) break;  // no more input to wait for
    }
    // What is still unread (the rest of an answer that never ended, keys
    // typed meanwhile) is not the shell's.
    tcflush(term.in_fd, TCIFLUSH);
    return WriteEnd::Done;
}
