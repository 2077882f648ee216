// Whose the terminal is: the program's process group in the foreground, a
// group in the background that job control can bring forward, or an
// orphaned group (its parents gone or elsewhere), which the terminal will
// never be given and cannot stop.
#pragma once

#include "posix_terminal_state.h"

enum class Ownership { Foreground, Background, Orphaned };

// Asking is allowed from the background: no stop signal comes of it.
Ownership terminal_ownership(const PosixTerminal& term);
