// The ways the program ends other than by its own choice: each restores the
// terminal first.
#pragma once

#include "posix_terminal_state.h"

// Ends by the given signal, as its default action would, after restoring a
// terminal the program owns (in the background it is another job's).
[[noreturn]] void end_by_signal(PosixTerminal& term, int sig);

// Ends with status 1 and a message when the screen cannot be written.
[[noreturn]] void end_terminal_gone(PosixTerminal& term);

// Ends with status 1 and the given message, after restoring the terminal.
[[noreturn]] void end_with_message(PosixTerminal& term, const char* reason);
