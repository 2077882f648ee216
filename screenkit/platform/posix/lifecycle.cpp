// The POSIX terminal's lifecycle, and the one code that ends the process:
// start (in the foreground, or waiting for it), the program's mode taken
// and confirmed, the key loop, stop and resume, the hand-back of the
// keyboard, and every way out. The parts it calls (start-up facts, signals,
// the tty's mode, the foreground, drawing, the probe, writing) each do one
// job and report how it went; what then happens to the process is decided
// here.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "key_pump.h"
#include "posix_clock.h"
#include "posix_foreground.h"
#include "posix_probe.h"
#include "posix_screen.h"
#include "posix_signals.h"
#include "posix_startup.h"
#include "posix_terminal_state.h"
#include "posix_tty_modes.h"
#include "posix_write.h"
#include "reasons.h"
#include "suspend_key.h"
#include "terminal.h"

std::optional<PosixTerminal> posix_terminal;

namespace {

// In the background, the program looks this often whether it has the
// terminal (a shell's fg of a running job sends no signal).
constexpr int background_check_ms = 100;

// ---- the ways out

// Ends by the given signal, as its default action would, after restoring a
// terminal the program owns (in the background it is another job's).
[[noreturn]] void end_by_signal(PosixTerminal& term, int sig) {
    if (terminal_ownership(term) == Ownership::Foreground) restore_terminal(term.shared, true);
    default_and_unblock(sig);
    raise(sig);
    _exit(128 + sig);
}

// Ends with status 1 and a message, after restoring the terminal.
[[noreturn]] void end_with(PosixTerminal& term, EndReason reason) {
    restore_terminal(term.shared, true);
    write_message(term.name, end_reason_text(reason));
    std::exit(1);
}

// Goes on after a write that went out; ends as its failure says otherwise.
void check(PosixTerminal& term, WriteEnd w) {
    if (w == WriteEnd::Done) return;
    if (w == WriteEnd::Signalled) end_by_signal(term, term.shared.pending_end);
    end_with(term, EndReason::TerminalGone);
}

// ---- reading keys

// Just before a wait that may block: the frame, the probe after the first
// one, and a bell rung meanwhile.
WriteEnd show(PosixTerminal& term, const ScreenModel& screen) {
    if (WriteEnd w = present(term, screen); w != WriteEnd::Done) return w;
    if (!term.probe_sent)
        if (WriteEnd w = start_probe(term, screen); w != WriteEnd::Done) return w;
    if (!term.bell_due) return WriteEnd::Done;
    term.bell_due = false;
    return send(term, "\a");
}

enum class ReadStatus {
    Key,          // `key`
    Look,         // a signal came, a reply or a time-out: look at the signals and the probe, then read on
    InputClosed,  // no key will come
    WaitFailed,   // waiting for input failed
    ShowFailed,   // the frame before a wait could not be sent: `write_end` says why
};

struct KeyRead {
    ReadStatus status = ReadStatus::Look;
    Key key{};
    WriteEnd write_end = WriteEnd::Done;
};

constexpr std::size_t read_chunk = 4096;
// Primary device attributes: every terminal answers it, in order.
constexpr std::string_view device_attributes_request = "\x1b[c";

// A wait for keys: the screen to show before it may block (none while
// handing back), and why it stopped short.
struct Waiting {
    PosixTerminal& term;
    const ScreenModel* screen = nullptr;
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
    if (timeout_ms != 0 && w.screen != nullptr) {
        const int awaited = term.pump.positions_awaited;
        w.write_end = show(term, *w.screen);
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

// The pump's next step; an answer to the probe goes to the probe.
PumpStep next_step(Waiting& w, KeyUnit unit) {
    const PumpStep step =
        pump_next(w.term.pump, unit, now_ms, [&](int timeout_ms) { return wait_input(w, timeout_ms); });
    if (step.status == PumpStatus::Position) probe_take_report(w.term.probe, step.row, step.col);
    return step;
}

// The next key (or key press), or why there is none yet.
KeyRead read_key(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit) {
    Waiting w{term, &screen};
    const PumpStep step = next_step(w, unit);
    if (step.status == PumpStatus::Key) return KeyRead{ReadStatus::Key, step.key};
    return KeyRead{w.failure, {}, w.write_end};
}

// Before the terminal is handed back (at the end, before a stop): while
// answers to the program's questions may still come, asks for device
// attributes, which every terminal answers after everything asked before,
// and reads until that answer (at most the pump's reply_wait_ms); then
// discards the input left. Keys meanwhile are dropped. With nothing
// outstanding it costs nothing. Signalled when a terminating signal came.
WriteEnd consume_replies(PosixTerminal& term) {
    // Without a question outstanding nothing is due: keys typed ahead stay
    // for whatever reads next, as they would after any program.
    if (!term.keyboard_is_screen || !pump_replies_due(term.pump, now_ms())) return WriteEnd::Done;
    if (WriteEnd w = send(term, device_attributes_request); w != WriteEnd::Done) return w;
    pump_await_device_attributes(term.pump, now_ms());
    Waiting w{term};
    while (term.pump.device_attributes_awaited) {
        if (term.shared.pending_end != 0) return WriteEnd::Signalled;
        next_step(w, KeyUnit::Key);  // keys meanwhile are dropped
        if (w.failure != ReadStatus::Look) break;  // no more input to wait for
    }
    // What is still unread (the rest of an answer that never ended, keys
    // typed meanwhile) is not the shell's.
    tcflush(term.in_fd, TCIFLUSH);
    return WriteEnd::Done;
}

// ---- taking the terminal

// Stops the whole job, as the terminal's own Ctrl-Z does: the stop goes to
// the process group, so that a parent in it (a script's shell, make, time)
// stops too and the job's shell sees the job stopped. Stopping only this
// process would leave the parent waiting, and the shell with it.
void stop_here(PosixTerminal& term) {
    default_and_unblock(SIGTSTP);
    if (kill(0, SIGTSTP) != 0) raise(SIGTSTP);  // stopped here until continued
    if (!install_stop_handler()) end_with(term, EndReason::StopHandlerNotInstalled);
}

// Waits until the program's group has the terminal, touching nothing of it
// meanwhile (a mode change from the background would stop the program),
// then takes the program's mode. A terminating signal meanwhile ends the
// program at once; a terminal that can never be the program's (an orphaned
// group), or a mode that cannot be set, ends it with a message.
void take_terminal(PosixTerminal& term) {
    SignalShared& shared = term.shared;
    for (;;) {
        if (shared.pending_end != 0) end_by_signal(term, shared.pending_end);
        const Ownership owner = terminal_ownership(term);
        if (owner == Ownership::Orphaned) end_with(term, EndReason::NotForeground);
        if (owner == Ownership::Background) {
            if (shared.pending_stop != 0) {
                shared.pending_stop = 0;
                stop_here(term);
                continue;
            }
            wait_for_signal(term, background_check_ms);
            continue;
        }
        switch (enter_program_modes(term)) {
            case ModeResult::Set: break;
            case ModeResult::Interrupted: continue;  // stopped and continued, perhaps in the background
            case ModeResult::NotOwned: end_with(term, EndReason::NotForeground);
            case ModeResult::Failed: end_with(term, EndReason::ModeNotSet);
        }
        break;
    }
    shared.pending_cont = 0;
    shared.pending_winch = 0;
    term.facts.tty_adds_cr = tty_adds_cr(shared);
    read_size(term);
    apply_caps(term);
    invalidate_screen(term);
}

// ---- stop and resume, window changes

// Restores the terminal, stops, and once continued and in the foreground
// again takes the program's mode back; the next frame is the whole screen.
void suspend(PosixTerminal& term, const ScreenModel& screen) {
    check(term, present(term, screen));
    check(term, consume_replies(term));  // no answer left for the shell to read
    probe_settled(term);
    restore_terminal(term.shared, true);  // the shell's job message lands below the screen
    stop_here(term);
    take_terminal(term);
}

// Window signals that came together cost one repaint, and none without a
// size change: the terminal still shows what it showed, cursor included.
void window_changed(PosixTerminal& term) {
    const int rows = term.facts.rows;
    const int cols = term.facts.cols;
    read_size(term);
    if (rows == term.facts.rows && cols == term.facts.cols) return;
    apply_caps(term);
    invalidate_screen(term);
}

// Acts on the signals that came: ends, stops, resumes or repaints.
void act_on_signals(PosixTerminal& term, const ScreenModel& screen) {
    SignalShared& shared = term.shared;
    if (shared.pending_end != 0) end_by_signal(term, shared.pending_end);
    if (shared.pending_stop != 0) {
        shared.pending_stop = 0;
        suspend(term, screen);
    }
    if (shared.pending_cont != 0) {
        // Continued after a stop the program did not take itself.
        shared.pending_cont = 0;
        take_terminal(term);
    }
    if (shared.pending_winch != 0) {
        shared.pending_winch = 0;
        window_changed(term);
    }
}

// ---- the key loop

// Keys already read are handed out without a look at anything else: the
// signals and the probe are looked at when the pump stops for them.
Key next_key(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit) {
    for (;;) {
        const KeyRead got = read_key(term, screen, unit);
        switch (got.status) {
            case ReadStatus::Key: break;
            case ReadStatus::Look:
                act_on_signals(term, screen);
                probe_settled(term);
                continue;
            case ReadStatus::ShowFailed: check(term, got.write_end); continue;
            case ReadStatus::InputClosed:
                check(term, present(term, screen));
                end_with(term, EndReason::InputClosed);
            case ReadStatus::WaitFailed: end_with(term, EndReason::CannotWait);
        }
        Key key = got.key;
        if (key.code == KeyCode::Suspend) {
            if (term.job_control) {
                suspend(term, screen);
                continue;
            }
            key = without_job_control(key);
        }
        if (key.code == KeyCode::LegacyByte) {
            wint_t wc = btowc(static_cast<int>(key.value));
            key = text_key(wc == WEOF ? char32_t{0xFFFD} : static_cast<char32_t>(wc));
        }
        return key;
    }
}

}  // namespace

StartedTerminal start_terminal(const char* program_name) {
    // A pipe or a file gets plain text, a terminal that cannot place the
    // cursor the line console; neither touches this terminal. Only a closed
    // descriptor refuses the start.
    TerminalFacts facts;
    const StartProblem problem = check_start(facts);
    const Presentation presentation = presentation_for(problem);
    if (presentation == Presentation::Refused) {
        write_message(program_name, start_problem_text(problem));
        std::exit(1);
    }
    if (presentation != Presentation::FullScreen) return {presentation, nullptr};
    PosixTerminal& term = posix_terminal.emplace();
    term.name = program_name;
    term.facts = facts;
    take_start_facts(term);
    open_wake_pipe(term);
    if (!install_handlers(term)) end_with(term, EndReason::HandlersNotInstalled);
    take_terminal(term);
    return {presentation, &term};
}

Key PosixTerminal::wait_key(const ScreenModel& screen) { return next_key(*this, screen, KeyUnit::Key); }

Key PosixTerminal::wait_press(const ScreenModel& screen) { return next_key(*this, screen, KeyUnit::Press); }

void PosixTerminal::bell(const ScreenModel&) {
    if (pump_bell_due(pump)) bell_due = true;
}

void PosixTerminal::end_program(const ScreenModel& screen, int status) {
    PosixTerminal& term = *this;
    term.ending = true;
    check(term, present(term, screen));
    if (term.bell_due) check(term, send(term, "\a"));
    // Answers still due would otherwise reach whatever reads the terminal next.
    check(term, consume_replies(term));
    restore_terminal(term.shared, false);
    std::exit(status);
}
