// Everything the POSIX back end knows about its terminal, in one owner: the
// one terminal object of the process, which shows the console model
// (lifecycle.cpp implements its ConsoleIo side). The back end's parts are
// passed this struct; signal handlers, which cannot be passed anything,
// reach the one instance through `posix_terminal` (made before any handler
// is installed) and touch only its `shared` part.
#pragma once

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <optional>

#include "caps_decision.h"
#include "console.h"
#include "key_pump.h"
#include "renderer.h"
#include "repeat_probe.h"

// The fields signal handlers use. Handlers write only the volatile flags;
// they read the rest (and wake_fd), which the main flow sets while no handler
// can use them: before the handlers exist, or while modes_on is 0.
struct SignalShared {
    // ---- read by handlers
    int out_fd = STDOUT_FILENO;  // the screen: its tty reopened non-blocking, else standard output
    int mode_fd = -1;            // the tty whose mode the program changes; -1: none
    bool mode_saved = false;
    struct termios saved_mode {};

    // ---- written by handlers (and read by them)
    volatile sig_atomic_t wake_fd = -1;     // the write end of the wake-up pipe
    volatile sig_atomic_t pending_end = 0;  // a terminating signal to end by
    volatile sig_atomic_t pending_stop = 0;
    volatile sig_atomic_t pending_cont = 0;
    volatile sig_atomic_t pending_winch = 0;
    volatile sig_atomic_t modes_on = 0;    // the program's tty mode is in force
    volatile sig_atomic_t setup_sent = 0;  // bytes have gone to the screen since the mode was taken
    volatile sig_atomic_t drawn_rows = 0;  // the last terminal row showing something
};

// Room for the fault handler: restoring the terminal takes a few hundred
// bytes of its own frames, the rest is the system's signal frame.
inline constexpr std::size_t fault_stack_bytes = 64 * 1024;

struct PosixTerminal final : ConsoleIo {
    // Provided, so that making one (std::optional's emplace value-initialises)
    // runs only the members' own initialisers: value-initialising a class
    // without one would first zero all of it, the fault stack and the
    // frame buffer included, some 140 KiB of pages touched at every start.
    PosixTerminal() {}

    Key wait_key(const ScreenModel& screen) override;
    Key wait_press(const ScreenModel& screen) override;
    void bell(const ScreenModel& screen) override;
    [[noreturn]] void end_program(const ScreenModel& screen, int status) override;

    SignalShared shared;

    // ---- the main flow only
    const char* name = "";  // the program's name, for messages
    int in_fd = STDIN_FILENO;
    int wake_read_fd = -1;             // the read end of the wake-up pipe; -1: none
    bool keyboard_is_screen = false;   // input is the keyboard of the terminal drawn on
    bool job_control = false;          // the Ctrl-Z key suspends (a terminal keyboard, SIGTSTP not ignored)
    TerminalFacts facts;
    Renderer renderer;
    KeyPump pump;  // the decoder, the awaited answers, their time-outs and the measured round trip
    RepeatProbe probe;
    bool probe_sent = false;
    bool probe_applied = false;
    bool size_notice_shown = false;   // the window shows the "too small" line, not the frame
    bool ending = false;              // end_program has begun
    bool bell_due = false;            // the bell rings with the next frame

    // The stack the fault handler runs on (memory only, never read as state).
    alignas(16) char fault_stack[fault_stack_bytes];
};

// The one terminal of the process, made by start_terminal once the start
// is known to be on the full screen. Empty until then, it lies in
// zero-filled memory: a start touches none of its pages before it is made
// (as a static object, its constructor would run before main).
extern std::optional<PosixTerminal> posix_terminal;
