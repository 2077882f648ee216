// The set-up/restore pair of the terminal's modes.
#include "posix_tty_modes.h"

#include <cerrno>
#include <string_view>

#include "cursor_moves.h"
#include "posix_screen.h"
#include "posix_write.h"

namespace {

// The bytes that restore the terminal get this long on a stalled terminal.
constexpr int restore_budget_ms = 300;

// Origin mode off, the whole screen scrolls, replace mode, LF only moves
// down, autowrap on, G0 in use (each said in the header).
constexpr std::string_view setup_output_bytes = "\x1b[?6l\x1b[r\x1b[4l\x1b[20l\x1b[?7h\x0f";

// Default colours, the ASCII set, autowrap on, the cursor shown.
constexpr std::string_view restore_output_bytes = "\x1b[m\x1b(B\x1b[?7h\x1b[?25h";

void set_mode(const SignalShared& shared, const struct termios& mode) {
    while (tcsetattr(shared.mode_fd, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
}

// Whether the screen's tty still turns LF into CR LF.
bool tty_adds_cr(const SignalShared& shared) {
    struct termios mode {};
    return tcgetattr(shared.out_fd, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
}

}  // namespace

void enter_program_modes(PosixTerminal& term) {
    SignalShared& shared = term.shared;
    if (shared.modes_on == 0 && shared.mode_fd >= 0) {
        // Taken anew after a stop: the shell may have changed the settings.
        shared.mode_saved = tcgetattr(shared.mode_fd, &shared.saved_mode) == 0;
    }
    shared.modes_on = 1;
    if (shared.mode_saved) {
        struct termios mode = shared.saved_mode;
        if (shared.mode_fd == term.in_fd) {
            mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        } else {
            // Keys come from elsewhere: the terminal's own keys still stop or
            // interrupt the program.
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        }
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        set_mode(shared, mode);
    }
    send(term, setup_output_bytes);
    term.facts.tty_adds_cr = tty_adds_cr(shared);
    read_size(term);
    apply_caps(term);
}

void restore_terminal(SignalShared& shared, bool fresh_row) {
    if (shared.modes_on == 0) return;
    ByteBuffer<64> bytes;
    if (fresh_row) add_fresh_row(bytes, shared.drawn_rows);
    bytes.add(restore_output_bytes);
    (void)write_screen(shared, bytes.data.data(), bytes.len, restore_budget_ms, false);
    if (shared.mode_saved) set_mode(shared, shared.saved_mode);
    shared.modes_on = 0;
}
