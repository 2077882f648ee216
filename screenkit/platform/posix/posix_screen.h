// Drawing: the console model through the diff renderer to the screen, and
// the size and capabilities it is drawn with.
#pragma once

#include "console.h"
#include "posix_terminal_state.h"

// Sends the frame that brings the terminal to show `screen`. Where the
// window cannot show the line being edited (its cursor lies outside), one
// line says what size the window needs instead, once, until the window or
// the screen changes.
void present(PosixTerminal& term, const ScreenModel& screen);

// The whole screen drawn again, as after a stop or a window change.
void repaint_all(PosixTerminal& term, const ScreenModel& screen);

// Decides the capabilities anew from the facts.
void apply_caps(PosixTerminal& term);

// Takes the window size into the facts (0 when unknown).
void read_size(PosixTerminal& term);
