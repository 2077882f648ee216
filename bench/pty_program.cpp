// Programs on a pty for the benchmark.
#include "pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr int give_up_ms = 5000;

}  // namespace

void pty_start(PtyProgram& p, const std::vector<std::string>& argv, bool raw_first, bool repeats) {
    p.probe = ProbeResponder(repeats);
    winsize ws{25, 80, 0, 0};
    p.pid = forkpty(&p.master, nullptr, nullptr, &ws);
    if (p.pid == 0) {
        if (raw_first) {
            termios mode{};
            tcgetattr(STDIN_FILENO, &mode);
            cfmakeraw(&mode);
            tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        }
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("TMUX");
        unsetenv("NO_COLOR");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
}

std::size_t pty_read(PtyProgram& p, int timeout_ms) {
    static char buf[65536];
    pollfd fd{p.master, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return 0;
    const ssize_t n = read(p.master, buf, sizeof buf);
    if (n <= 0) return 0;
    p.last_read = std::chrono::steady_clock::now();
    const std::string_view got(buf, static_cast<std::size_t>(n));
    p.bytes += got.size();
    if (p.keep) p.seen.append(got);
    const std::string replies = p.probe.feed(got);
    if (!replies.empty()) pty_write(p, replies);
    return got.size();
}

bool pty_read_to(PtyProgram& p, std::size_t total) {
    while (p.bytes < total)
        if (pty_read(p, give_up_ms) == 0) return false;
    return true;
}

bool pty_read_until(PtyProgram& p, std::string_view marker) {
    const bool keep = p.keep;
    p.keep = true;
    while (p.seen.find(marker) == std::string::npos)
        if (pty_read(p, give_up_ms) == 0) break;
    p.keep = keep;
    return p.seen.find(marker) != std::string::npos;
}

std::size_t pty_drain(PtyProgram& p, int quiet_ms) {
    std::size_t total = 0;
    while (std::size_t n = pty_read(p, quiet_ms)) total += n;
    return total;
}

void pty_write(PtyProgram& p, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(p.master, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

rusage pty_finish(PtyProgram& p) {
    rusage usage{};
    int status = 0;
    close(p.master);  // the program sees its terminal hang up
    p.master = -1;
    for (int waited_ms = 0; wait4(p.pid, &status, WNOHANG, &usage) == 0; ++waited_ms) {
        if (waited_ms == 100) kill(p.pid, SIGTERM);
        if (waited_ms == 1000) kill(p.pid, SIGKILL);
        usleep(1000);
    }
    return usage;
}
