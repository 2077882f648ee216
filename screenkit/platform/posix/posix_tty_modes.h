// The set-up/restore pair: what the program changes in the terminal while it
// runs, and the undoing of all of it.
//
// enter_program_modes, at start and after every resume: the tty's mode: raw
// keys (or, where keys come from elsewhere, only no echo and no output
// processing); the old mode is kept to restore.
// setup_output_bytes, before the first frame after it (posix_screen.cpp):
//   the terminal's modes that change where text lands, whatever the last
//   program left (a killed progress bar, a crashed full-screen program):
//   ESC [ ? 6 l   origin mode off: rows count from the screen's top, not
//                 from a scroll region's
//   ESC [ r       the scroll region the whole screen (a left-over region
//                 scrolls only part of it); homes the cursor
//   ESC [ 4 l     replace mode: insert mode would push the row's old text
//                 right instead of writing over it
//   ESC [ 20 l    line feed mode off: LF moves down only, adding no CR
//   ESC [ ? 7 h   autowrap on, as the renderer expects
//   SI            the G0 set in use: after a left-over SO every letter
//                 would come from G1 (the renderer sets G0 itself)
// restore_terminal, on every way out and before every stop:
//   with fresh_row, once bytes have gone to the screen since the mode was
//   taken: ESC [ r ; 1 H CR LF, to a fresh row below what was drawn
//   ESC [ m       default colours
//   ESC ( B       the ASCII character set
//   ESC [ ? 7 h   autowrap on
//   ESC [ ? 25 h  the cursor shown
//   then the tty's mode as it was.
#pragma once

#include <string_view>

#include "posix_terminal_state.h"

// Origin mode off, the whole screen scrolls, replace mode, LF only moves
// down, autowrap on, G0 in use (each said above).
inline constexpr std::string_view setup_output_bytes = "\x1b[?6l\x1b[r\x1b[4l\x1b[20l\x1b[?7h\x0f";

enum class ModeResult {
    Set,          // in force, as read back from the tty
    Interrupted,  // a signal came (a stop, a continue): look again
    NotOwned,     // the tty refused it: another job's terminal (EIO)
    Failed,       // refused otherwise, or not in force when read back
};

// Puts the tty in the program's mode and reads it back to confirm it.
ModeResult enter_program_modes(PosixTerminal& term);

// Gives the terminal back (above); does nothing while the program's mode is
// not in force. Tried briefly even on a terminal that has gone.
// Async-signal-safe: it writes, polls, reads the clock and calls tcsetattr.
void restore_terminal(SignalShared& shared, bool fresh_row);

// Whether the screen's tty turns LF into CR LF.
bool tty_adds_cr(const SignalShared& shared);
