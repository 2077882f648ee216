// Signal handlers and their installation.
#include "posix_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>

#include "posix_tty_modes.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUIDE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GUIDE_ASAN 1
#endif

namespace {

// ---- the handlers (async-signal-safe)

void wake() {
    int fd = posix_terminal->shared.wake_fd;
    if (fd < 0) return;
    int saved_errno = errno;
    char byte = 0;
    (void)!write(fd, &byte, 1);
    errno = saved_errno;
}

void on_end_signal(int sig) {
    if (posix_terminal->shared.pending_end == 0) posix_terminal->shared.pending_end = sig;
    wake();
}
void on_stop_signal(int) {
    posix_terminal->shared.pending_stop = 1;
    wake();
}
void on_cont_signal(int) {
    posix_terminal->shared.pending_cont = 1;
    wake();
}
void on_winch_signal(int) {
    posix_terminal->shared.pending_winch = 1;
    wake();
}

// A fault cannot wait for the main flow: restore here, then end by it.
void on_fault_signal(int sig) {
    restore_terminal(posix_terminal->shared, true);
    signal(sig, SIG_DFL);
    raise(sig);
}

// ---- installation (the main flow)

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

// Where the handlers' results go: every installation is checked, and one
// failure is enough to refuse the start.
struct Installing {
    bool failed = false;

    void install(int sig, void (*handler)(int), int flags, struct sigaction* old = nullptr) {
        struct sigaction sa {};
        sa.sa_handler = handler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = flags;  // no SA_RESTART: a blocked write returns to look at the flags
        if (sigaction(sig, &sa, old) != 0) failed = true;
    }

    // Signals the parent chose to ignore stay ignored. One call installs the
    // handler and reports what was there; an ignored signal gets SIG_IGN
    // back. Callers block signals meanwhile, so none is handled in between
    // (and one left pending is discarded by SIG_IGN). True when the handler
    // stays.
    bool install_unless_ignored(int sig, void (*handler)(int), int flags) {
        struct sigaction old {};
        install(sig, handler, flags, &old);
        if (failed || old.sa_handler != SIG_IGN) return !failed;
        if (sigaction(sig, &old, nullptr) != 0) failed = true;
        return false;
    }
};

// The fault handler runs on a stack of its own, so that it can still
// restore the terminal after the program's stack overflowed. A stack
// already in place (a sanitizer's run-time sets one) is kept.
bool use_fault_stack(PosixTerminal& term) {
    stack_t current {};
    if (sigaltstack(nullptr, &current) != 0) return false;
    if ((current.ss_flags & SS_DISABLE) == 0) return true;
    stack_t own {};
    own.ss_sp = term.fault_stack;
    own.ss_size = sizeof term.fault_stack;
    own.ss_flags = 0;
    return sigaltstack(&own, nullptr) == 0;
}

}  // namespace

void open_wake_pipe(PosixTerminal& term) {
    int fds[2];
#ifdef __linux__
    // Both flags in the one call, where the system has it.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
#else
    if (pipe(fds) != 0) return;
    for (int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
#endif
    term.wake_read_fd = fds[0];
    term.shared.wake_fd = fds[1];
}

bool install_handlers(PosixTerminal& term) {
    if (!use_fault_stack(term)) return false;
    Installing in;
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    if (sigprocmask(SIG_SETMASK, &all, &before) != 0) return false;
    for (int sig : fault_signals) in.install_unless_ignored(sig, on_fault_signal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    for (int sig : end_signals) in.install_unless_ignored(sig, on_end_signal, 0);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) in.install_unless_ignored(sig, on_end_signal, 0);
#endif
    // A stop from the terminal's keys (or kill) restores it first; Ctrl-Z
    // read as a key stops the program only from a terminal's keyboard.
    const bool stops = in.install_unless_ignored(SIGTSTP, on_stop_signal, 0);
    term.job_control = term.job_control && stops;
    // Doing nothing is their default: they are watched to repaint.
    in.install(SIGCONT, on_cont_signal, 0);
    in.install(SIGWINCH, on_winch_signal, 0);
    if (sigprocmask(SIG_SETMASK, &before, nullptr) != 0) return false;
    return !in.failed;
}

void default_and_unblock(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool install_stop_handler() {
    Installing in;
    in.install(SIGTSTP, on_stop_signal, 0);
    return !in.failed;
}

void drain_wake_pipe(const PosixTerminal& term) {
    char sink[64];
    while (read(term.wake_read_fd, sink, sizeof sink) > 0) {
    }
}

void wait_for_signal(const PosixTerminal& term, int timeout_ms) {
    if (term.wake_read_fd < 0) {
        poll(nullptr, 0, std::min(timeout_ms, no_pipe_check_ms));
        return;
    }
    pollfd p{term.wake_read_fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) > 0) drain_wake_pipe(term);
}
