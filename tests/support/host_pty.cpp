// The pty steps the terminal hosts share.
#include "host_pty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "launcher.h"
#include "reaper.h"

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
