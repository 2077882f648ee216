// Drawing: the console model through the diff renderer to the screen, and
// the size and capabilities it is drawn with.
#pragma once

#include "console.h"
#include "posix_terminal_state.h"
#include "posix_write.h"

// Sends the frame that brings the terminal to show `screen`, after the
// set-up bytes when it is the first since the mode was taken. Where the
// window cannot show the line being edited (its cursor lies outside), the
// window-too-small notice instead, once, until the window or the screen
// changes.
WriteEnd present(PosixTerminal& term, const ScreenModel& screen);

// The whole screen is drawn again by the next frame, as after a stop or a
// window change.
void invalidate_screen(PosixTerminal& term);

// Decides the capabilities anew from the facts.
void apply_caps(PosixTerminal& term);

// Takes the window size into the facts (0 when unknown).
void read_size(PosixTerminal& term);
