// Signals: the handlers, the only code that runs asynchronously, and their
// installation.
//
// The handlers may call only async-signal-safe functions: write (the wake-up
// pipe, and the screen through write_screen), poll, clock_gettime, memcpy
// and tcsetattr (through restore_terminal), signal and raise; the handlers
// that return keep errno as it was. They touch nothing but
// posix_terminal->shared: the others set its volatile flags, and a fault,
// the one signal acted on in its handler since it cannot wait for the main
// flow, also reads its restore fields. The fault handler runs on its own stack (fault_stack), so that a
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

// Gives sig its default action and unblocks it, so that raising it now
// acts at once (ends or stops the process).
void default_and_unblock(int sig);

// Empties the wake-up pipe.
void drain_wake_pipe(const PosixTerminal& term);

// Waits for the next signal, at most timeout_ms.
void wait_for_signal(const PosixTerminal& term, int timeout_ms);
