// POSIX terminal back end: the tty's mode, the screen through the diff
// renderer, keys through the decoder, the repeat probe, and every signal
// that could leave the terminal in the program's modes.
#include "terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <cwchar>
#include <string_view>

#include "decimal.h"
#include "cp437.h"
#include "key_decoder.h"
#include "renderer.h"
#include "repeat_probe.h"
#include "caps_decision.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUIDE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GUIDE_ASAN 1
#endif

namespace {

// A blocked write looks for a terminating signal this often.
constexpr int write_check_ms = 100;
// The bytes that restore the terminal get this long on a stalled terminal.
constexpr int farewell_budget_ms = 300;
// Without a wake-up pipe, waits look at the signal flags this often.
constexpr int no_pipe_check_ms = 100;
// In the background, the program looks this often whether it has the
// terminal again (a shell's fg of a running job sends no signal).
constexpr int background_check_ms = 100;
constexpr std::size_t read_chunk = 4096;
constexpr std::uint32_t suspend_byte = 0x1A;

// Everything the back end knows, in one place. Signal handlers touch only
// the volatile flags, and read the restore fields, which are set while no
// handler can use them (before the handlers exist, or while modes_on is 0).
struct TerminalState {
    // ---- read by handlers
    int in_fd = STDIN_FILENO;
    int out_fd = STDOUT_FILENO;  // the screen: its tty reopened non-blocking, else standard output
    int mode_fd = -1;            // the tty whose mode the program changes; -1: none
    bool mode_saved = false;
    struct termios saved_mode {};
    char restore_bytes[32]{};
    std::size_t restore_len = 0;

    // ---- written by handlers
    volatile sig_atomic_t wake_fd = -1;  // the write end of the wake-up pipe
    volatile sig_atomic_t pending_end = 0;  // a terminating signal to end by
    volatile sig_atomic_t pending_stop = 0;
    volatile sig_atomic_t pending_cont = 0;
    volatile sig_atomic_t pending_winch = 0;
    volatile sig_atomic_t modes_on = 0;    // the program's tty mode and output modes are in force
    volatile sig_atomic_t drawn_rows = 0;  // the last terminal row showing something

    // ---- the main flow only
    const char* name = "";
    int wake_read_fd = -1;
    bool keyboard_is_screen = false;  // input is the keyboard of the terminal drawn on
    bool job_control = false;         // the Ctrl-Z key suspends (a terminal keyboard, SIGTSTP not ignored)
    TerminalFacts facts;
    Renderer renderer;
    KeyDecoder decoder;
    RepeatProbe probe;
    bool probe_sent = false;
    bool probe_applied = false;
    long long partial_since_ms = -1;  // when the decoder ran out of bytes inside a sequence
    unsigned burst = 0;  // reads so far: the keys of one read are one burst
    unsigned bell_burst = ~0U;  // the burst that last rang the bell
};

TerminalState state;

long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- writing (async-signal-safe) ---------------------------------------------

enum class WriteEnd { Done, Gone, Signalled, OutOfTime };

// Writes everything to the screen, waiting while the terminal cannot take
// more. budget_ms < 0: no time limit. With watch_signals, gives up as soon
// as a terminating signal is pending.
WriteEnd write_screen(const char* data, std::size_t len, int budget_ms, bool watch_signals) {
    const long long start = now_ms();
    while (len > 0) {
        if (watch_signals && state.pending_end != 0) return WriteEnd::Signalled;
        ssize_t n = write(state.out_fd, data, len);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int wait = write_check_ms;
            if (budget_ms >= 0) {
                long long left = budget_ms - (now_ms() - start);
                if (left <= 0) return WriteEnd::OutOfTime;
                wait = static_cast<int>(std::min<long long>(wait, left));
            }
            pollfd p{state.out_fd, POLLOUT, 0};
            if (poll(&p, 1, wait) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return WriteEnd::Gone;
            continue;
        }
        return WriteEnd::Gone;
    }
    return WriteEnd::Done;
}

void set_mode(const struct termios& mode) {
    while (tcsetattr(state.mode_fd, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
}

// Gives the terminal back: with fresh_row, the cursor to the start of the
// row below what was drawn; then default colours, the ASCII set, autowrap,
// the cursor shown, and the tty mode as it was. Tried briefly even on a
// terminal that has gone. Async-signal-safe.
void farewell(bool fresh_row) {
    if (state.modes_on == 0) return;
    char bytes[64];
    std::size_t n = 0;
    if (fresh_row) {
        int row = state.drawn_rows;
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
    std::memcpy(bytes + n, state.restore_bytes, state.restore_len);
    n += state.restore_len;
    (void)write_screen(bytes, n, farewell_budget_ms, false);
    if (state.mode_saved) set_mode(state.saved_mode);
    state.modes_on = 0;
}

// ---- signals -------------------------------------------------------------------

void wake() {
    int fd = state.wake_fd;
    if (fd < 0) return;
    int saved_errno = errno;
    char byte = 0;
    (void)!write(fd, &byte, 1);
    errno = saved_errno;
}

void on_end_signal(int sig) {
    if (state.pending_end == 0) state.pending_end = sig;
    wake();
}
void on_stop_signal(int) {
    state.pending_stop = 1;
    wake();
}
void on_cont_signal(int) {
    state.pending_cont = 1;
    wake();
}
void on_winch_signal(int) {
    state.pending_winch = 1;
    wake();
}

// A fault cannot wait for the main flow: restore here, then end by it.
void on_fault_signal(int sig) {
    farewell(true);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Signals that end the process by default and may come from a fault (they
// are acted on in the handler); under the address sanitizer it reports the
// memory faults itself.
#ifdef GUIDE_ASAN
constexpr int fault_signals[] = {SIGABRT, SIGTRAP, SIGSYS};
#else
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
#endif

// The other signals that end the process by default; real-time signals too.
constexpr int end_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void install(int sig, void (*handler)(int), int flags, struct sigaction* old = nullptr) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;  // no SA_RESTART: a blocked write returns to look at the flags
    sigaction(sig, &sa, old);
}

// Signals the parent chose to ignore stay ignored. One call installs the
// handler and reports what was there; an ignored signal gets SIG_IGN back.
// Callers block signals meanwhile, so none is handled in between (and one
// left pending is discarded by SIG_IGN). True when the handler stays.
bool install_unless_ignored(int sig, void (*handler)(int), int flags) {
    struct sigaction old {};
    install(sig, handler, flags, &old);
    if (old.sa_handler != SIG_IGN) return true;
    sigaction(sig, &old, nullptr);
    return false;
}

void install_handlers() {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &before);
    for (int sig : fault_signals) install_unless_ignored(sig, on_fault_signal, SA_RESETHAND | SA_NODEFER);
    for (int sig : end_signals) install_unless_ignored(sig, on_end_signal, 0);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install_unless_ignored(sig, on_end_signal, 0);
#endif
    // A stop from the terminal's keys (or kill) restores it first; Ctrl-Z
    // read as a key stops the program only from a terminal's keyboard.
    const bool stops = install_unless_ignored(SIGTSTP, on_stop_signal, 0);
    state.job_control = state.job_control && stops;
    // Doing nothing is their default: they are watched to repaint.
    install(SIGCONT, on_cont_signal, 0);
    install(SIGWINCH, on_winch_signal, 0);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Whether the program's process group owns the terminal, asked without
// being stopped for it.
bool in_foreground() {
    if (state.mode_fd < 0) return true;
    sigset_t ttou;
    sigset_t old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    pid_t owner = tcgetpgrp(state.mode_fd);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return owner < 0 || owner == getpgrp();
}

void write_message(const char* reason) {
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s: %s\n", state.name, reason);
    if (n <= 0) return;
    signal(SIGPIPE, SIG_IGN);  // a closed standard error must not end the program by another cause
    const char* p = line;
    std::size_t len = std::min(static_cast<std::size_t>(n), sizeof line - 1);
    while (len > 0) {
        ssize_t w = write(STDERR_FILENO, p, len);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        len -= static_cast<std::size_t>(w);
    }
}

[[noreturn]] void end_by_signal(int sig) {
    // In the background the terminal is another job's: leave it alone.
    if (in_foreground()) farewell(true);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

[[noreturn]] void terminal_gone() {
    farewell(true);
    write_message("the terminal cannot be written to");
    std::exit(1);
}

// ---- drawing --------------------------------------------------------------------

void send(std::string_view bytes) {
    switch (write_screen(bytes.data(), bytes.size(), -1, true)) {
        case WriteEnd::Done: return;
        case WriteEnd::Signalled: end_by_signal(state.pending_end);
        default: terminal_gone();
    }
}

// The last row within the terminal that shows anything but default blanks.
int last_drawn_row(const ScreenModel& screen) {
    const int rows = std::min(screen_rows, state.renderer.caps.rows);
    const int cols = std::min(screen_cols, state.renderer.caps.cols);
    for (int row = rows; row >= 1; --row)
        for (int col = 1; col <= cols; ++col) {
            const Cell& cell = screen.at(row, col);
            if (!looks_erased(cell)) return row;
        }
    return 0;
}

void present(const ScreenModel& screen) {
    std::string_view bytes = render(state.renderer, screen);
    const int drawn = last_drawn_row(screen);
    // While the frame goes out, the old and the new rows may both show.
    state.drawn_rows = std::max(static_cast<int>(state.drawn_rows), drawn);
    send(bytes);
    state.drawn_rows = drawn;
}

void apply_caps() { state.renderer.caps = decide_caps(state.facts); }

void read_size() {
    winsize ws{};
    const bool known = (ioctl(state.out_fd, TIOCGWINSZ, &ws) == 0 ||
                        (state.mode_fd >= 0 && ioctl(state.mode_fd, TIOCGWINSZ, &ws) == 0)) &&
                       ws.ws_row > 0 && ws.ws_col > 0;
    state.facts.rows = known ? ws.ws_row : 0;
    state.facts.cols = known ? ws.ws_col : 0;
}

// Whether the screen's tty still turns LF into CR LF.
bool tty_adds_cr() {
    struct termios mode {};
    return tcgetattr(state.out_fd, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
}

// The program's tty mode: raw keys where the keyboard is the tty; where
// keys come from elsewhere, only no echo and no output processing, so that
// the terminal's own keys still stop or interrupt the program.
void enter_program_modes() {
    if (state.modes_on == 0 && state.mode_fd >= 0) {
        // Taken anew after a stop: the shell may have changed the settings.
        state.mode_saved = tcgetattr(state.mode_fd, &state.saved_mode) == 0;
    }
    state.modes_on = 1;
    if (state.mode_saved) {
        struct termios mode = state.saved_mode;
        if (state.mode_fd == state.in_fd) {
            mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        } else {
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        }
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        set_mode(mode);
    }
    state.facts.tty_adds_cr = tty_adds_cr();
    read_size();
    apply_caps();
}

// Sends the repeat probe once, after the first frame that has a blank row.
void start_probe(const ScreenModel& screen) {
    if (state.probe_sent || !state.keyboard_is_screen) return;
    const int row = probe_row(screen, state.renderer.caps.rows, state.renderer.caps.cols);
    if (row == 0) return;
    state.probe_sent = true;
    ProbeBytes bytes = probe_start(state.probe, row, state.renderer.caps.utf8, now_ms());
    state.decoder.awaited_reports += state.probe.sent;
    send(bytes.view());
    renderer_forget_state(state.renderer);
    present(screen);  // the cursor back where the screen has it
}

// Once every answer is in, or the time is up, the answers decide.
void settle_probe() {
    if (!state.probe_sent || state.probe_applied || probe_waiting(state.probe, now_ms())) return;
    state.probe_applied = true;
    state.facts.repeat_ascii = state.probe.of(ProbeKind::Ascii);
    state.facts.repeat_multibyte = state.probe.of(ProbeKind::Multibyte);
    apply_caps();
}

// ---- stops, continues and window changes ---------------------------------------

void stop_here() {
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);  // stopped here until continued
    install(SIGTSTP, on_stop_signal, 0);
}

// Waits for the next signal, at most timeout_ms.
void wait_for_signal(int timeout_ms) {
    pollfd p{state.wake_read_fd, POLLIN, 0};
    if (state.wake_read_fd < 0) {
        poll(nullptr, 0, std::min(timeout_ms, no_pipe_check_ms));
        return;
    }
    if (poll(&p, 1, timeout_ms) > 0) {
        char sink[64];
        while (read(state.wake_read_fd, sink, sizeof sink) > 0) {
        }
    }
}

// After a continue: nothing touches the terminal until the program is in
// the foreground again; then its modes and the whole screen come back.
void resume(const ScreenModel& screen) {
    for (;;) {
        if (state.pending_end != 0) end_by_signal(state.pending_end);
        if (in_foreground()) break;
        if (state.pending_stop != 0) {
            state.pending_stop = 0;
            stop_here();
            continue;
        }
        wait_for_signal(background_check_ms);
    }
    state.pending_cont = 0;
    state.pending_winch = 0;
    enter_program_modes();
    renderer_invalidate(state.renderer);
    present(screen);
}

void suspend(const ScreenModel& screen) {
    present(screen);
    farewell(true);  // the shell's job message lands below the screen
    stop_here();
    state.pending_cont = 0;
    resume(screen);
}

// Window signals that came together cost one repaint, and none without a
// size change: the terminal still shows what it showed, cursor included.
void window_changed(const ScreenModel& screen) {
    const int rows = state.facts.rows;
    const int cols = state.facts.cols;
    read_size();
    if (rows == state.facts.rows && cols == state.facts.cols) return;
    apply_caps();
    renderer_invalidate(state.renderer);
    present(screen);
}

void act_on_signals(const ScreenModel& screen) {
    if (state.pending_end != 0) end_by_signal(state.pending_end);
    if (state.pending_stop != 0) {
        state.pending_stop = 0;
        suspend(screen);
    }
    if (state.pending_cont != 0) {
        // Continued after a stop the program did not take itself.
        state.pending_cont = 0;
        resume(screen);
    }
    if (state.pending_winch != 0) {
        state.pending_winch = 0;
        window_changed(screen);
    }
}

// ---- input --------------------------------------------------------------------------

[[noreturn]] void input_closed(const ScreenModel& screen) {
    present(screen);
    farewell(true);
    write_message("input closed");
    std::exit(1);
}

void read_input(const ScreenModel& screen) {
    const std::size_t space = decoder_space(state.decoder);
    if (space == 0) return;
    unsigned char buf[read_chunk];
    ssize_t n = read(state.in_fd, buf, std::min(space, sizeof buf));
    if (n > 0) {
        decoder_feed(state.decoder, buf, static_cast<std::size_t>(n));
        state.partial_since_ms = -1;
        ++state.burst;
        return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) input_closed(screen);
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, and reads
// what came.
void wait_input(const ScreenModel& screen, int timeout_ms) {
    pollfd fds[2] = {{state.in_fd, POLLIN, 0}, {state.wake_read_fd, POLLIN, 0}};
    const nfds_t count = state.wake_read_fd >= 0 ? 2 : 1;
    if (state.wake_read_fd < 0 && (timeout_ms < 0 || timeout_ms > no_pipe_check_ms)) timeout_ms = no_pipe_check_ms;
    int ready = poll(fds, count, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        farewell(true);
        write_message("cannot wait for input");
        std::exit(1);
    }
    if (count == 2 && (fds[1].revents & POLLIN)) {
        char sink[64];
        while (read(state.wake_read_fd, sink, sizeof sink) > 0) {
        }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_input(screen);
}

int idle_ms() {
    if (state.partial_since_ms < 0) return 0;
    return static_cast<int>(std::min<long long>(now_ms() - state.partial_since_ms, 1 << 30));
}

// The time the next wait may take: the rest of a begun sequence's wait, or
// of the probe's.
int wait_limit(DecodeStatus status) {
    int limit = -1;
    if (status == DecodeStatus::Partial) limit = std::max(0, decoder_wait_ms(state.decoder) - idle_ms());
    if (state.probe_sent && !state.probe_applied) {
        int left = static_cast<int>(std::max<long long>(0, state.probe.deadline_ms - now_ms()));
        limit = limit < 0 ? left : std::min(limit, left);
    }
    return limit;
}

bool probe_settled() {
    settle_probe();
    return !state.probe_sent || state.probe_applied;
}

// The next key, after the signals that came meanwhile; with until_settled,
// nothing once the probe has its answers (or its time is up).
std::optional<Key> next_key(const ScreenModel& screen, bool until_settled) {
    for (;;) {
        act_on_signals(screen);
        if (probe_settled() && until_settled) return std::nullopt;
        DecodeResult result = decoder_next(state.decoder, idle_ms());
        if (result.status == DecodeStatus::Key) {
            state.partial_since_ms = -1;
            return result.key;
        }
        if (result.status == DecodeStatus::Report) {
            state.partial_since_ms = -1;
            probe_take_report(state.probe, result.report_row, result.report_col);
            continue;
        }
        if (result.status != DecodeStatus::Partial) {
            state.partial_since_ms = -1;
        } else if (state.partial_since_ms < 0) {
            state.partial_since_ms = now_ms();
        }
        const int limit = wait_limit(result.status);
        // Past a sequence's wait the input gets one more look (a zero wait)
        // before the decoder decides.
        wait_input(screen, limit);
    }
}

}  // namespace

Terminal& process_terminal() {
    static Terminal terminal;
    return terminal;
}

namespace {

bool descriptor_open(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

bool same_device(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// The screen's tty opened once more, non-blocking, so that a stalled
// terminal never blocks a write, without changing the descriptor the shell
// shares.
int open_screen() {
    int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const char* path = ttyname(STDOUT_FILENO);
        if (path != nullptr) fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd >= 0 && (!isatty(fd) || !same_device(fd, STDOUT_FILENO))) {
        close(fd);
        fd = -1;
    }
    return fd >= 0 ? fd : STDOUT_FILENO;
}

void open_wake_pipe() {
    int fds[2];
#ifdef __linux__
    // Both flags in the one call, where the system has it.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;  // waits then look at the flags every no_pipe_check_ms
#else
    if (pipe(fds) != 0) return;  // waits then look at the flags every no_pipe_check_ms
    for (int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
#endif
    state.wake_read_fd = fds[0];
    state.wake_fd = fds[1];
}

}  // namespace

void Terminal::start(const char* program_name) {
    state.name = program_name;
    // Descriptors 0 to 2 first, before anything can be opened onto them.
    StartFacts start{};
    start.input_open = descriptor_open(STDIN_FILENO);
    start.output_open = descriptor_open(STDOUT_FILENO);
    start.output_terminal = start.output_open && isatty(STDOUT_FILENO) != 0;
    start.term = std::getenv("TERM");
    if (StartProblem problem = start_problem(start); problem != StartProblem::None) {
        write_message(start_problem_text(problem));
        std::exit(1);
    }
    if (!descriptor_open(STDERR_FILENO)) {
        int fd = open("/dev/null", O_WRONLY);  // takes descriptor 2
        if (fd > STDERR_FILENO) close(fd);
    }

    std::setlocale(LC_CTYPE, "");
    state.facts.utf8_locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int g = 128; g < 256; ++g)
        state.facts.locale_byte[static_cast<std::size_t>(g)] =
            state.facts.utf8_locale ? -1 : wctob(static_cast<wint_t>(cp437_unicode[static_cast<std::size_t>(g)]));
    state.facts.no_color = std::getenv("NO_COLOR");
    state.decoder.utf8 = state.facts.utf8_locale;

    const bool keyboard_tty = isatty(STDIN_FILENO) != 0;
    state.keyboard_is_screen = keyboard_tty && same_device(STDIN_FILENO, STDOUT_FILENO);
    state.mode_fd = keyboard_tty ? STDIN_FILENO : STDOUT_FILENO;
    state.job_control = keyboard_tty;
    state.out_fd = open_screen();

    std::string_view undo = "\x1b[m\x1b(B\x1b[?7h\x1b[?25h";
    std::memcpy(state.restore_bytes, undo.data(), undo.size());
    state.restore_len = undo.size();

    open_wake_pipe();
    install_handlers();
    enter_program_modes();
    renderer_invalidate(state.renderer);
}

Key Terminal::wait_key(const ScreenModel& screen) {
    present(screen);
    start_probe(screen);
    for (;;) {
        Key key = *next_key(screen, false);
        if (key.code == KeyCode::Suspend) {
            if (state.job_control) {
                suspend(screen);
                continue;
            }
            key = Key{KeyCode::Control, suspend_byte};  // no job control to come back from a stop
        }
        if (key.code == KeyCode::LegacyByte) {
            wint_t wc = btowc(static_cast<int>(key.value));
            key = text_key(wc == WEOF ? char32_t{0xFFFD} : static_cast<char32_t>(wc));
        }
        return key;
    }
}

void Terminal::bell(const ScreenModel& screen) {
    present(screen);
    // Keys read together (a paste) ring once per read.
    if (state.bell_burst == state.burst) return;
    state.bell_burst = state.burst;
    send("\a");
}

void Terminal::end_program(const ScreenModel& screen, int status) {
    present(screen);
    // Answers still due would otherwise reach whatever reads the terminal
    // next; keys meanwhile are dropped.
    while (next_key(screen, true)) {
    }
    farewell(false);
    std::exit(status);
}
