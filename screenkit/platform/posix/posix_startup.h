// Start-up checks and the facts taken once at start: the standard
// descriptors, TERM, the locale, and which tty is the screen and which the
// keyboard.
#pragma once

#include "posix_terminal_state.h"

// What keeps the program from drawing on what it was given (None: nothing);
// then makes sure descriptor 2 is open. On a terminal, takes the locale's
// facts on the way.
StartProblem check_start(TerminalFacts& facts);

// Finds the screen and keyboard ttys and opens the screen non-blocking.
void take_start_facts(PosixTerminal& term);
