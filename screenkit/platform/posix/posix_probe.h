// The repeat probe on the POSIX terminal: sent once after the first frame
// with a blank row, settled when its answers are in or its time is up.
#pragma once

#include "console.h"
#include "posix_terminal_state.h"
#include "posix_write.h"

// Sends the probe, once, then the frame again with the cursor where the
// screen has it. Nothing while the window shows the too-small notice.
WriteEnd start_probe(PosixTerminal& term, const ScreenModel& screen);

// Applies the answers once every one is in, or the time is up.
void probe_settled(PosixTerminal& term);
