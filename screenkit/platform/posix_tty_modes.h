// The set-up/restore pair: what the program changes in the terminal while it
// runs, and the undoing of all of it.
//
// enter_program_modes, at start and after every resume:
//   the tty's mode: raw keys (or, where keys come from elsewhere, only no
//   echo and no output processing); the old mode is kept to restore.
// restore_terminal, on every way out and before every stop:
//   with fresh_row: ESC [ r ; 1 H CR LF, to a fresh row below what was drawn
//   ESC [ m       default colours
//   ESC ( B       the ASCII character set
//   ESC [ ? 7 h   autowrap on
//   ESC [ ? 25 h  the cursor shown
//   then the tty's mode as it was.
#pragma once

#include "posix_terminal_state.h"

// Puts the tty in the program's mode and takes the window size and output
// facts anew.
void enter_program_modes(PosixTerminal& term);

// Gives the terminal back (above); does nothing while the program's modes
// are not in force. Tried briefly even on a terminal that has gone.
// Async-signal-safe: it writes, polls, reads the clock and calls tcsetattr.
void restore_terminal(SignalShared& shared, bool fresh_row);
