// The POSIX terminal back end: raw mode, rendering the model before every
// wait and bell, keys from standard input, signals, suspend and resize, and
// restoring the terminal on every way out.
//
// Besides what the renderer sends, it emits:
//   ESC [ ? 7 l / h       autowrap off while running, back on at exit
//   ESC [ ? 25 h          cursor shown at exit
//   ESC [ m               default colours at exit
//   ESC ( B               ASCII character set at exit (non-UTF-8 locales)
//   BEL                   the bell
#pragma once

#include "console.h"
#include "key_decoder.h"
#include "renderer.h"

class Terminal final : public ConsoleIo {
public:
    // Sets up the terminal for a program of the given name (used in messages).
    void start(const char* program_name);

    Key wait_key(const ScreenModel& screen) override;
    void bell(const ScreenModel& screen) override;
    [[noreturn]] void end_program(const ScreenModel& screen, int status) override;

private:
    void present(const ScreenModel& screen);
    // Draws the whole screen again at the terminal's current size.
    void repaint(const ScreenModel& screen);
    void handle_signal(int sig, const ScreenModel& screen);
    void suspend(const ScreenModel& screen);
    void update_size();
    [[noreturn]] void input_closed(const ScreenModel& screen);

    Renderer renderer_;
    KeyDecoder decoder_;
    const char* name_ = "";
    long long last_input_ms_ = 0;
};

// The one terminal of the process (signal handlers need a single instance).
Terminal& process_terminal();
