// Stops, continues and window changes.
#include "posix_job_control.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>

#include "posix_ending.h"
#include "posix_key_reading.h"
#include "posix_screen.h"
#include "posix_signals.h"
#include "posix_tty_modes.h"

namespace {

// In the background, the program looks this often whether it has the
// terminal again (a shell's fg of a running job sends no signal).
constexpr int background_check_ms = 100;

// Stops the whole job, as the terminal's own Ctrl-Z does: the stop goes to
// the process group, so that a parent in it (a script's shell, make, time)
// stops too and the job's shell sees the job stopped. Stopping only this
// process would leave the parent waiting, and the shell with it.
void stop_here(PosixTerminal& term) {
    default_and_unblock(SIGTSTP);
    if (kill(0, SIGTSTP) != 0) raise(SIGTSTP);  // stopped here until continued
    if (!install_stop_handler()) end_with_message(term, "the stop handler cannot be installed again");
}

// After a continue: nothing touches the terminal until the program is in
// the foreground again; then its modes and the whole screen come back.
void resume(PosixTerminal& term, const ScreenModel& screen) {
    SignalShared& shared = term.shared;
    for (;;) {
        if (shared.pending_end != 0) end_by_signal(term, shared.pending_end);
        if (in_foreground(term)) break;
        if (shared.pending_stop != 0) {
            shared.pending_stop = 0;
            stop_here(term);
            continue;
        }
        wait_for_signal(term, background_check_ms);
    }
    shared.pending_cont = 0;
    shared.pending_winch = 0;
    enter_program_modes(term);
    repaint_all(term, screen);
}

// Window signals that came together cost one repaint, and none without a
// size change: the terminal still shows what it showed, cursor included.
void window_changed(PosixTerminal& term, const ScreenModel& screen) {
    const int rows = term.facts.rows;
    const int cols = term.facts.cols;
    read_size(term);
    if (rows == term.facts.rows && cols == term.facts.cols) return;
    apply_caps(term);
    repaint_all(term, screen);
}

}  // namespace

bool in_foreground(const PosixTerminal& term) {
    const int fd = term.shared.mode_fd;
    if (fd < 0) return true;
    // Asking is allowed from the background: no stop signal comes of it.
    const pid_t owner = tcgetpgrp(fd);
    return owner < 0 || owner == getpgrp();
}

void wait_for_signal(const PosixTerminal& term, int timeout_ms) {
    if (term.wake_read_fd < 0) {
        poll(nullptr, 0, std::min(timeout_ms, no_pipe_check_ms));
        return;
    }
    pollfd p{term.wake_read_fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) > 0) drain_wake_pipe(term);
}

void suspend(PosixTerminal& term, const ScreenModel& screen) {
    present(term, screen);
    consume_replies(term, screen);  // no answer left for the shell to read
    restore_terminal(term.shared, true);  // the shell's job message lands below the screen
    stop_here(term);
    resume(term, screen);
}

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
        resume(term, screen);
    }
    if (shared.pending_winch != 0) {
        shared.pending_winch = 0;
        window_changed(term, screen);
    }
}
