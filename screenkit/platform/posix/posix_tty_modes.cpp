// The set-up/restore pair of the terminal's modes.
#include "posix_tty_modes.h"

#include <cerrno>

#include "cursor_moves.h"
#include "posix_write.h"
#include "restore_bytes.h"

namespace {

// The bytes that restore the terminal get this long on a stalled terminal.
constexpr int restore_budget_ms = 300;

void set_saved_mode(const SignalShared& shared) {
    while (tcsetattr(shared.mode_fd, TCSANOW, &shared.saved_mode) != 0 && errno == EINTR) {
    }
}

// The program's mode from the one it found.
struct termios program_mode(const PosixTerminal& term) {
    struct termios mode = term.shared.saved_mode;
    if (term.shared.mode_fd == term.in_fd) {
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
    return mode;
}

// The parts of a mode the program relies on.
bool same_mode(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

ModeResult refused(int error) {
    if (error == EINTR) return ModeResult::Interrupted;
    return error == EIO ? ModeResult::NotOwned : ModeResult::Failed;
}

}  // namespace

ModeResult enter_program_modes(PosixTerminal& term) {
    SignalShared& shared = term.shared;
    if (shared.mode_fd < 0) {
        shared.modes_on = 1;
        return ModeResult::Set;
    }
    // Taken anew after a stop: the shell may have changed the settings.
    if (shared.modes_on == 0) {
        if (tcgetattr(shared.mode_fd, &shared.saved_mode) != 0) return refused(errno);
        shared.mode_saved = true;
    }
    const struct termios mode = program_mode(term);
    shared.modes_on = 1;  // from here a signal puts the saved mode back
    if (tcsetattr(shared.mode_fd, TCSANOW, &mode) != 0) {
        const int error = errno;
        shared.modes_on = 0;  // nothing was changed
        return refused(error);
    }
    // tcsetattr succeeds when any part of the change was made: read it back.
    struct termios now {};
    if (tcgetattr(shared.mode_fd, &now) != 0 || !same_mode(now, mode)) {
        set_saved_mode(shared);  // nothing was sent yet: the mode alone goes back
        shared.modes_on = 0;
        return ModeResult::Failed;
    }
    return ModeResult::Set;
}

bool tty_adds_cr(const SignalShared& shared) {
    struct termios mode {};
    return tcgetattr(shared.out_fd, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
}

void restore_terminal(SignalShared& shared, bool fresh_row) {
    if (shared.modes_on == 0) return;
    ByteBuffer<64> bytes;
    // Nothing drawn yet: the cursor stays where the shell left it.
    if (fresh_row && shared.setup_sent != 0) add_fresh_row(bytes, shared.drawn_rows);
    bytes.add(restore_output_bytes);
    (void)write_screen(shared, bytes.data.data(), bytes.len, restore_budget_ms, false);
    if (shared.mode_saved) set_saved_mode(shared);
    shared.setup_sent = 0;
    shared.modes_on = 0;
}
