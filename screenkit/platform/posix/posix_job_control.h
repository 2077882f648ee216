// Stop and resume: job control, continues and window changes, acted on by
// the main flow from the flags the signal handlers set.
#pragma once

#include "console.h"
#include "posix_terminal_state.h"

// Whether the program's process group owns the terminal.
bool in_foreground(const PosixTerminal& term);

// Restores the terminal, stops, and once continued and in the foreground
// again brings the program's modes and the whole screen back.
void suspend(PosixTerminal& term, const ScreenModel& screen);

// Acts on the signals that came: ends, stops, resumes or repaints.
void act_on_signals(PosixTerminal& term, const ScreenModel& screen);

// Waits for the next signal, at most timeout_ms.
void wait_for_signal(const PosixTerminal& term, int timeout_ms);
