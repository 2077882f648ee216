// Signals: the handlers, the only code that runs asynchronously, and their
// installation.
//
// The handlers may call only async-signal-safe functions: write (the wake-up
// pipe, and the screen through write_screen), poll, clock_gettime and
// tcsetattr (through restore_terminal), signal and raise. They set the
// volatile flags of posix_terminal.shared and read nothing else; a fault is
// the one signal acted on in its handler, since it cannot wait for the main
// flow. The fault handler runs on its own stack (fault_stack), so that a
// stack overflow still restores the terminal.
#pragma once

#include "posix_terminal_state.h"

// Opens the pipe the handlers write a byte to, so that a wait for input
// wakes up at once; without it, waits look at the flags every
// no_pipe_check_ms.
void open_wake_pipe(PosixTerminal& term);
inline constexpr int no_pipe_check_ms = 100;

// Installs the handlers for posix_terminal, the fault handler on its own
// stack. Signals the parent ignored stay ignored; an ignored SIGTSTP turns
// job control off. False when any of it failed: the terminal could not be
// restored on every signal.
bool install_handlers(PosixTerminal& term);

// Puts the stop handler back after the program stopped itself; false when
// it could not.
bool install_stop_handler();

// Empties the wake-up pipe.
void drain_wake_pipe(const PosixTerminal& term);
