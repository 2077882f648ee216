// Start-up checks and the facts taken once at start: the standard
// descriptors, TERM, the locale, and which tty is the screen and which the
// keyboard.
#pragma once

#include "posix_terminal_state.h"
#include "presentation.h"

// Chooses how the program shows the guide (presentation.h); ends with
// status 1 and a one-line message when a standard descriptor is closed.
// Then makes sure descriptor 2 is open.
Presentation check_start(const char* program_name);

// Takes the locale's facts, finds the screen and keyboard ttys and opens
// the screen non-blocking.
void take_start_facts(PosixTerminal& term);
