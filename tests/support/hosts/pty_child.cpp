// The pty harness: openpty, a session of the child's own with the pty as
// its controlling terminal, and a reader that answers position requests.
#include "pty_child.h"

#include "host_pty.h"
#include "launcher.h"
#include "reaper.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

PtyChild::PtyChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, int rows, int cols,
                   ProbeReply reply)
    : responder_(reply == ProbeReply::None ? std::nullopt : std::optional<ProbeResponder>(reply == ProbeReply::Repeats)) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &initial_mode);
    std::vector<std::string> changes = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "TMUX", "NO_COLOR"};
    changes.insert(changes.end(), env.begin(), env.end());
    Launch l;
    l.argv = argv;
    l.env = environment_with(changes);
    l.stdin_fd = l.stdout_fd = l.stderr_fd = slave_;
    l.new_session = true;
    pid = launch(l);
    if (pid < 0) throw std::runtime_error("fork failed");
}

// The child leads its own session: what it started is ended with it.
PtyChild::~PtyChild() {
    if (!exited_ && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (pid > 0) reap_session(pid, 0);
    close(master_);
    close(slave_);
}

void PtyChild::send(const std::string& bytes) { write_all(master_, bytes); }

void PtyChild::answer_requests(std::string_view fresh) {
    if (!responder_) return;
    const std::string replies = responder_->feed(fresh);
    if (!replies.empty()) send(replies);
}

bool PtyChild::read_until(const std::function<bool(const std::string&)>& pred, double timeout_s) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        if (pred(output)) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
        char buf[65536];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return pred(output);
        }
        output.append(buf, static_cast<std::size_t>(n));
        answer_requests(std::string_view(buf, static_cast<std::size_t>(n)));
    }
}

bool PtyChild::read_until_text(const std::string& text, double timeout_s) {
    return read_until([&](const std::string& out) { return out.find(text) != std::string::npos; }, timeout_s);
}

int PtyChild::unread() {
    int n = 0;
    ioctl(master_, FIONREAD, &n);
    return n;
}

void PtyChild::resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
}

int PtyChild::wait_exit(double timeout_s, bool keep_reading) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            exited_ = true;
            // What the program wrote just before it ended may still be on
            // its way through the pty: read until the line stays quiet.
            if (keep_reading) drain_until_quiet();
            return status;
        }
        if (Clock::now() > deadline) return -1;
        if (keep_reading) {
            read_until([](const std::string&) { return false; }, 0.02);  // a full pty would hold the program
        } else {
            poll(nullptr, 0, 10);
        }
    }
}

void PtyChild::drain_until_quiet() {
    constexpr int quiet_ms = 50;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0) return;
        char buf[65536];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        output.append(buf, static_cast<std::size_t>(n));
        answer_requests(std::string_view(buf, static_cast<std::size_t>(n)));
    }
}

struct termios PtyChild::mode() const {
    struct termios m {};
    tcgetattr(slave_, &m);
    return m;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}
