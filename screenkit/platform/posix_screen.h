// Drawing: the console model through the diff renderer to the screen, and
// the size and capabilities it is drawn with.
#pragma once

#include "console.h"
#include "posix_terminal_state.h"

// Sends the frame that brings the terminal to show `screen`.
void present(PosixTerminal& term, const ScreenModel& screen);

// Decides the capabilities anew from the facts.
void apply_caps(PosixTerminal& term);

// Takes the window size into the facts (0 when unknown).
void read_size(PosixTerminal& term);
