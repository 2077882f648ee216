// The terminal back end: shows the console model and supplies keys. One
// interface, one implementation per platform, each with its state in one
// owner (on POSIX, PosixTerminal in posix_terminal_state.h).
//
// Besides what the renderer sends, the POSIX back end emits:
//   ESC [ ? 6 l, ESC [ r, ESC [ 4 l, ESC [ 20 l, ESC [ ? 7 h, SI
//                         at start and after every resume, before any frame:
//                         modes that change where text lands put right
//                         (posix_tty_modes.h says which)
//   ESC [ r ; 1 H, a blank, ESC [ b, ESC [ 6 n
//                         the repeat probe, once, after the first frame
//   ESC [ K               the probed row erased after the probes
//   ESC [ m ESC [ H ESC [ 2 J and one line
//                         in place of the frame, while the window is too
//                         small to show the line being edited
//   ESC [ r ; 1 H CR LF   to a fresh row below the screen, before a message
//                         or a stop or an end by signal
//   ESC [ ? 25 h          cursor shown at exit
//   ESC [ m               default colours at exit
//   ESC ( B               ASCII character set at exit
//   ESC [ ? 7 h           autowrap on at exit
//   BEL                   the bell, once for keys read together
//   ESC [ c               device attributes, before the terminal is handed
//                         back while answers to the probe may still come
#pragma once

#include "console.h"
#include "presentation.h"

class Terminal final : public ConsoleIo {
public:
    // Decides how the program shows the guide; for FullScreen, sets up the
    // terminal for a program of the given name (used in messages). Refuses
    // the start itself, with one line, when a standard descriptor is closed.
    Presentation start(const char* program_name);

    Key wait_key(const ScreenModel& screen) override;
    Key wait_press(const ScreenModel& screen) override;
    void bell(const ScreenModel& screen) override;
    [[noreturn]] void end_program(const ScreenModel& screen, int status) override;
};

// The one terminal of the process (signal handlers need a single instance).
Terminal& process_terminal();
