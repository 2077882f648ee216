// The console for a terminal that cannot place its cursor (TERM=dumb or
// unset, a terminfo entry without cursor addressing, Emacs' shell, a
// screen reader's review): at each wait what the screen says, as lines of
// plain text, and one line read in the terminal's own line mode, which the
// program never changes, so its erase and kill keys work. Ctrl-C and
// Ctrl-\ are the break keys; the end of input ends the program with
// status 0.
#pragma once

#include "console.h"

class LineConsole final : public ConsoleIo {
public:
    Key wait_key(const ScreenModel& screen) override;
    // Every wait reads a whole line.
    Key wait_press(const ScreenModel& screen) override { return wait_key(screen); }
    // Silent: the notice that follows says it in words, and a bell reaches
    // a line terminal (an editor's shell, a speech reader) as noise.
    void bell(const ScreenModel&) override {}
    [[noreturn]] void end_program(const ScreenModel& screen, int status) override;
};

// Sets up the line console of the process on descriptors 0 and 1: the
// character set from the locale, the break keys' signals caught (unless
// they are ignored).
LineConsole& start_line_console();
