// POSIX terminal back end.
#include "terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>

#include "cp437.h"
#include "key_decoder.h"
#include "renderer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUIDE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GUIDE_ASAN 1
#endif

namespace {

// ---- state shared with signal handlers -------------------------------------
// Handlers only write to the self-pipe, except the fatal ones, which restore
// the terminal with async-signal-safe calls and re-raise.

constexpr int in_fd = STDIN_FILENO;
constexpr int out_fd = STDOUT_FILENO;

int signal_pipe[2] = {-1, -1};
bool input_is_tty = false;
bool raw_active = false;
struct termios saved_mode;

// The bytes that undo our output settings, built once at start.
char restore_bytes[64];
std::size_t restore_len = 0;

long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes everything, surviving short writes and EINTR. Returns false when the
// terminal is gone.
bool write_all(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Undo steps, in reverse order of set-up: output modes, then the tty mode.
void restore_terminal() {
    if (restore_len > 0) (void)write_all(out_fd, restore_bytes, restore_len);
    if (raw_active) {
        tcsetattr(in_fd, TCSANOW, &saved_mode);
        raw_active = false;
    }
}

void enter_raw_mode() {
    if (!input_is_tty) return;
    struct termios raw = saved_mode;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd, TCSANOW, &raw) == 0) raw_active = true;
}

[[noreturn]] void terminal_gone() {
    if (raw_active) tcsetattr(in_fd, TCSANOW, &saved_mode);
    _exit(1);
}

// Raw input and no autowrap: the modes the program runs in, at start and
// again after a stop.
void enter_program_modes() {
    enter_raw_mode();
    constexpr std::string_view no_autowrap = "\x1b[?7l";
    if (!write_all(out_fd, no_autowrap.data(), no_autowrap.size())) terminal_gone();
}

void on_signal(int sig) {
    int saved_errno = errno;
    auto byte = static_cast<unsigned char>(sig);
    (void)!write(signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

void on_fatal_signal(int sig) {
    restore_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

[[noreturn]] void die_by_signal(int sig) {
    restore_terminal();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void install_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

// Under the address sanitizer its own handler reports a crash, then aborts.
#ifdef GUIDE_ASAN
constexpr int fatal_signals[] = {SIGABRT};
#else
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif

constexpr int forwarded_signals[] = {SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT, SIGINT};

bool starts_with(const char* s, std::string_view prefix) {
    return s != nullptr && std::string_view(s).substr(0, prefix.size()) == prefix;
}

// Everything the back end knows that signal handlers do not touch.
struct TerminalState {
    Renderer renderer;
    KeyDecoder decoder;
    const char* name = "";
    long long last_input_ms = 0;
};

TerminalState state;

}  // namespace

static void present(const ScreenModel& screen);
static void repaint(const ScreenModel& screen);
static void handle_signal(int sig, const ScreenModel& screen);
static void suspend(const ScreenModel& screen);
static void update_size();
[[noreturn]] static void input_closed(const ScreenModel& screen);

Terminal& process_terminal() {
    static Terminal terminal;
    return terminal;
}

void Terminal::start(const char* program_name) {
    state.name = program_name;
    std::setlocale(LC_CTYPE, "");
    TerminalCaps& caps = state.renderer.caps;
    caps.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    state.decoder.utf8 = caps.utf8;
    if (!caps.utf8) {
        for (int g = 128; g < 256; ++g) {
            int b = wctob(static_cast<wint_t>(cp437_unicode[static_cast<std::size_t>(g)]));
            caps.legacy[static_cast<std::size_t>(g)] = b == EOF ? 0 : static_cast<char>(b);
        }
    }
    // The repeat sequence is understood by xterm for every character and by
    // tmux for ASCII only; the Linux console does not know it.
    const char* term = std::getenv("TERM");
    const char* program = std::getenv("TERM_PROGRAM");
    const bool in_tmux = std::getenv("TMUX") != nullptr || starts_with(term, "tmux");
    const bool xterm = starts_with(term, "xterm") && !starts_with(program, "Apple_Terminal");
    caps.rep = in_tmux || xterm;
    caps.rep_utf8 = xterm && !in_tmux;

    if (pipe(signal_pipe) == 0) {
        for (int fd : signal_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    signal(SIGPIPE, SIG_IGN);
    for (int sig : forwarded_signals) install_handler(sig, on_signal, SA_RESTART);
    for (int sig : fatal_signals) install_handler(sig, on_fatal_signal, SA_RESETHAND | SA_NODEFER);

    std::string_view undo = caps.utf8 ? "\x1b[m\x1b[?7h\x1b[?25h" : "\x1b[m\x1b(B\x1b[?7h\x1b[?25h";
    std::memcpy(restore_bytes, undo.data(), undo.size());
    restore_len = undo.size();

    input_is_tty = isatty(in_fd) != 0 && tcgetattr(in_fd, &saved_mode) == 0;
    enter_program_modes();
    // Where the tty still turns LF into CR LF, a line feed cannot be a plain move down.
    struct termios out_mode {};
    caps.lf_moves_down = !(isatty(out_fd) && tcgetattr(out_fd, &out_mode) == 0 &&
                           (out_mode.c_oflag & OPOST) && (out_mode.c_oflag & ONLCR));
    update_size();
    renderer_invalidate(state.renderer);
    state.last_input_ms = now_ms();
}

static void update_size() {
    winsize ws{};
    if ((ioctl(out_fd, TIOCGWINSZ, &ws) == 0 || ioctl(in_fd, TIOCGWINSZ, &ws) == 0) && ws.ws_row > 0 &&
        ws.ws_col > 0) {
        state.renderer.caps.rows = ws.ws_row;
        state.renderer.caps.cols = ws.ws_col;
    } else {
        state.renderer.caps.rows = screen_rows;
        state.renderer.caps.cols = screen_cols;
    }
}

static void present(const ScreenModel& screen) {
    std::string_view bytes = render(state.renderer, screen);
    if (!write_all(out_fd, bytes.data(), bytes.size())) terminal_gone();
}

void Terminal::bell(const ScreenModel& screen) {
    present(screen);
    if (!write_all(out_fd, "\a", 1)) terminal_gone();
}

void Terminal::end_program(const ScreenModel& screen, int status) {
    present(screen);
    restore_terminal();
    std::exit(status);
}

static void input_closed(const ScreenModel& screen) {
    ScreenModel shown = screen;
    shown.cursor_visible = true;
    present(shown);
    restore_terminal();
    char message[128];
    int n = std::snprintf(message, sizeof message, "%s: input closed\n", state.name);
    if (n > 0) (void)write_all(STDERR_FILENO, message, static_cast<std::size_t>(n));
    std::exit(1);
}

static void suspend(const ScreenModel& screen) {
    // Leave the cursor below the frame so the shell's job message lands there.
    ScreenModel shown = screen;
    shown.row = std::min(state.renderer.caps.rows, 24);
    shown.col = 1;
    shown.cursor_visible = true;
    present(shown);
    restore_terminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here until continued
    install_handler(SIGTSTP, on_signal, SA_RESTART);
    enter_program_modes();
    // Signals that arrived while stopped: the resize and the continue are
    // covered by the repaint below; others are acted on.
    unsigned char pending[64];
    ssize_t n = read(signal_pipe[0], pending, sizeof pending);
    for (ssize_t i = 0; i < n; ++i) {
        int sig = pending[i];
        if (sig != SIGCONT && sig != SIGWINCH && sig != SIGTSTP) handle_signal(sig, screen);
    }
    repaint(screen);
}

static void repaint(const ScreenModel& screen) {
    update_size();
    renderer_invalidate(state.renderer);
    present(screen);
}

static void handle_signal(int sig, const ScreenModel& screen) {
    switch (sig) {
        case SIGWINCH:
            repaint(screen);
            break;
        case SIGTSTP:
            suspend(screen);
            break;
        case SIGCONT:
            // Continued after a stop we did not ask for: the shell may have
            // reset the terminal.
            enter_program_modes();
            repaint(screen);
            break;
        default:
            die_by_signal(sig);
    }
}

Key Terminal::wait_key(const ScreenModel& screen) {
    present(screen);
    for (;;) {
        int idle = static_cast<int>(std::min<long long>(now_ms() - state.last_input_ms, 1 << 30));
        DecodeResult result = decoder_next(state.decoder, idle);
        if (result.status == DecodeStatus::Key) {
            Key key = result.key;
            if (key.code == KeyCode::Suspend) {
                suspend(screen);
                continue;
            }
            if (key.code == KeyCode::LegacyByte) {
                wint_t wc = btowc(static_cast<int>(key.value));
                key = text_key(wc == WEOF ? char32_t{0xFFFD} : static_cast<char32_t>(wc));
            }
            return key;
        }
        int timeout = -1;
        if (result.status == DecodeStatus::Partial) timeout = std::max(1, escape_timeout_ms - idle);
        pollfd fds[2] = {{in_fd, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            input_closed(screen);
        }
        if (fds[1].revents & POLLIN) {
            unsigned char sigs[64];
            ssize_t n = read(signal_pipe[0], sigs, sizeof sigs);
            for (ssize_t i = 0; i < n; ++i) handle_signal(sigs[i], screen);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            std::size_t space = decoder_space(state.decoder);
            if (space == 0) continue;
            unsigned char buf[4096];
            ssize_t n = read(in_fd, buf, std::min(space, sizeof buf));
            if (n > 0) {
                decoder_feed(state.decoder, buf, static_cast<std::size_t>(n));
                state.last_input_ms = now_ms();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                input_closed(screen);
            }
        }
    }
}
