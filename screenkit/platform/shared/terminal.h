// The terminal back end: shows the console model and supplies keys. One
// interface, one implementation per platform, each the one terminal object
// of the process with its state in one owner (on POSIX, PosixTerminal in
// posix_terminal_state.h, run by posix/lifecycle.cpp).
//
// Besides what the renderer sends, the POSIX back end emits:
//   ESC [ ? 6 l, ESC [ r, ESC [ 4 l, ESC [ 20 l, ESC [ ? 7 h, SI
//                         before the first frame at start and after every
//                         resume: modes that change where text lands put
//                         right (posix_tty_modes.h says which)
//   ESC [ r ; 1 H, a blank, ESC [ b, ESC [ 6 n
//                         the repeat probe, once, after the first frame
//   ESC [ K               the probed row erased after the probes
//   ESC [ m ESC [ H ESC [ 2 J and one line
//                         in place of the frame, while the window is too
//                         small to show the line being edited
//   ESC [ r ; 1 H CR LF   to a fresh row below the screen, before a message
//                         or a stop or an end by signal (not before the
//                         first frame: then the cursor stays where it was)
//   ESC [ m ESC ( B ESC [ ? 7 h ESC [ ? 25 h
//                         default colours, the ASCII set, autowrap on and
//                         the cursor shown, at exit (restore_bytes.h)
//   BEL                   the bell, once for keys read together
//   ESC [ c               device attributes, before the terminal is handed
//                         back while answers to the probe may still come
// A frame goes out only when the program is about to wait: keys already
// read are all applied first, so a burst of keys costs one frame.
#pragma once

#include "console.h"
#include "presentation.h"

// How the process shows the guide, and on a full screen the terminal it
// draws on.
struct StartedTerminal {
    Presentation presentation;
    ConsoleIo* io;  // the process's terminal for FullScreen, else null
};

// Chooses how a program of the given name (used in messages) shows the guide
// and, for a full screen, sets up the process's terminal; refuses the start,
// with a message and status 1, where nothing can be shown.
StartedTerminal start_terminal(const char* program_name);
