// Start-up checks and the facts taken once at start: the standard
// descriptors, TERM, the locale, and which tty is the screen and which the
// keyboard.
#pragma once

#include "posix_terminal_state.h"

// Ends with status 1 and a one-line message when the program cannot draw on
// what it was given; then makes sure descriptor 2 is open.
void check_start(const char* program_name);

// Takes the locale's facts, finds the screen and keyboard ttys and opens
// the screen non-blocking.
void take_start_facts(PosixTerminal& term);
