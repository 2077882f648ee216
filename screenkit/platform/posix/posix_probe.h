// The repeat probe on the POSIX terminal: sent once after the first frame
// with a blank row, settled when its answers are in or its time is up.
#pragma once

#include "console.h"
#include "posix_terminal_state.h"

void start_probe(PosixTerminal& term, const ScreenModel& screen);

// Applies the answers once every one is in, or the time is up.
void probe_settled(PosixTerminal& term);
