// The set-up/restore pair of the terminal's modes.
#include "posix_tty_modes.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "decimal.h"
#include "posix_screen.h"
#include "posix_write.h"

namespace {

// The bytes that restore the terminal get this long on a stalled terminal.
constexpr int restore_budget_ms = 300;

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
    term.facts.tty_adds_cr = tty_adds_cr(shared);
    read_size(term);
    apply_caps(term);
}

void restore_terminal(SignalShared& shared, bool fresh_row) {
    if (shared.modes_on == 0) return;
    char bytes[64];
    std::size_t n = 0;
    if (fresh_row) {
        int row = shared.drawn_rows;
        bytes[n++] = '\x1b';
        bytes[n++] = '[';
        if (row > 0) {
            n += format_decimal(row, bytes + n);
            std::memcpy(bytes + n, ";1H\r\n", 5);
            n += 5;
        } else {
            bytes[n++] = 'H';
        }
    }
    std::memcpy(bytes + n, restore_output_bytes.data(), restore_output_bytes.size());
    n += restore_output_bytes.size();
    (void)write_screen(shared, bytes, n, restore_budget_ms, false);
    if (shared.mode_saved) set_mode(shared, shared.saved_mode);
    shared.modes_on = 0;
}
