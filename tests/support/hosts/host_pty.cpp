// The pty steps the terminal hosts share.
#include "host_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "launcher.h"
#include "reaper.h"

namespace {

constexpr int poll_ms = 20;  // how often the reader looks whether to stop

}  // namespace

HostPty open_host_pty(int rows, int cols) {
    HostPty pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) throw std::runtime_error("no pty");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(pty.master, TIOCSWINSZ, &ws);
    pty.slave = open(ptsname(pty.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.slave < 0) {
        close(pty.master);
        throw std::runtime_error("no pty");
    }
    return pty;
}

pid_t launch_on_pty(const HostPty& pty, const std::string& command, const std::vector<std::string>& env) {
    Launch l;
    l.argv = {"/bin/sh", "-c", command};
    l.env = env;
    l.stdin_fd = l.stdout_fd = l.stderr_fd = pty.slave;
    l.new_session = true;
    return launch(l);
}

void end_host_session(pid_t child) {
    if (child <= 0) return;
    // The child leads its own session, so its group holds the program too.
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    reap_session(child, 0);
}

void write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        }
    }
}

PtyHostSession::PtyHostSession(int rows, int cols, const std::string& command, const std::vector<std::string>& env,
                               Output on_output)
    : on_output_(std::move(on_output)) {
    const HostPty pty = open_host_pty(rows, cols);
    master_ = pty.master;
    child_ = launch_on_pty(pty, command, env);
    close(pty.slave);
    if (child_ < 0) {
        close(master_);
        throw std::runtime_error("fork failed");
    }
    reader_ = std::thread([this] { read_loop(); });
}

PtyHostSession::~PtyHostSession() {
    stop_ = true;
    reader_.join();
    end_host_session(child_);
    close(master_);
}

void PtyHostSession::read_loop() {
    char buf[4096];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, poll_ms) <= 0) continue;
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;  // the pty closed: everything on it has ended
        }
        std::lock_guard<std::mutex> hold(lock);
        on_output_(std::string_view(buf, static_cast<std::size_t>(n)));
    }
}
