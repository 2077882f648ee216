// Ending by a signal or a failure.
#include "posix_ending.h"

#include <signal.h>

#include <cstdlib>

#include "posix_job_control.h"
#include "posix_signals.h"
#include "posix_tty_modes.h"
#include "posix_write.h"

// Ends the process once the terminal is restored, either by the signal's default action or with a
// message and status 1.
void end_by_signal(PosixTerminal& term, int sig) {
    if (in_foreground(term)) restore_terminal(term.shared, true);
    // With on_end_signal still installed, raise would only run that handler and return.
    default_and_unblock(sig);
    raise(sig);
    // Reached only if raise returns; SIGTERM (15) then gives status 143.
    _exit(128 + sig);
}

void end_terminal_gone(PosixTerminal& term) { end_with_message(term, "the terminal cannot be written to"); }

void end_with_message(PosixTerminal& term, const char* reason) {
    restore_terminal(term.shared, true);
    write_message(term.name, reason);
    std::exit(1);
}
