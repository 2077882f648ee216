// The libvterm host: a pty and a reader thread that feeds libvterm and
// passes its answers back.
#include "vterm_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "launcher.h"
#include "reaper.h"
#include "utf8.h"

namespace {

constexpr int host_rows = 25;
constexpr int host_cols = 80;
constexpr int poll_ms = 20;

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        }
    }
}

// PC colour numbers back to ANSI ones, as tmux reports them (the table is
// its own inverse).
int ansi_of(int pc) {
    constexpr int swap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (pc < 0) return pc;
    return pc < 8 ? swap[pc] : swap[pc - 8] + 8;
}

std::string utf8(char32_t c) {
    char bytes[4];
    return std::string(bytes, encode_utf8(c, bytes));
}

}  // namespace

VtermHost::VtermHost(const std::string& command, const std::vector<std::string>& changes)
    : vt_(host_rows, host_cols, true) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    winsize ws{};
    ws.ws_row = host_rows;
    ws.ws_col = host_cols;
    ioctl(master_, TIOCSWINSZ, &ws);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("no pty");
    Launch l;
    l.argv = {"/bin/sh", "-c", command};
    l.env = environment_with(changes);
    l.stdin_fd = l.stdout_fd = l.stderr_fd = slave;
    l.new_session = true;
    child_ = launch(l);
    close(slave);
    if (child_ < 0) throw std::runtime_error("fork failed");
    reader_ = std::thread([this] { read_loop(); });
}

VtermHost::~VtermHost() {
    stop_ = true;
    reader_.join();
    kill(-child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    reap_session(child_, 0);
    close(master_);
}

void VtermHost::read_loop() {
    char buf[4096];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, poll_ms) <= 0) continue;
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        std::lock_guard<std::mutex> hold(lock_);
        vt_.apply(std::string_view(buf, static_cast<std::size_t>(n)));
        write_all(master_, vt_.take_replies());
    }
}

void VtermHost::type(const std::string& bytes) { write_all(master_, bytes); }

TermScreen VtermHost::screen() {
    std::lock_guard<std::mutex> hold(lock_);
    TermScreen s;
    s.rows = vt_.rows;
    s.cols = vt_.cols;
    s.cells.assign(static_cast<std::size_t>(s.rows), std::vector<TermCell>(static_cast<std::size_t>(s.cols)));
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) {
            const VtCell cell = vt_.at(r, c);
            TermCell& out = s.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            out.ch = utf8(cell.ch);
            out.fg = ansi_of(cell.style.fg);
            out.bg = ansi_of(cell.style.bg);
            out.reverse = cell.style.reverse;
            out.bold = cell.style.bold;
        }
    s.cursor_row = vt_.row();
    s.cursor_col = vt_.col();
    s.cursor_visible = vt_.cursor_shown();
    return s;
}

bool VtermHost::wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
    return wait_for_screen([this] { return screen(); }, pred, timeout_s);
}

int VtermHost::repeats_mended() {
    std::lock_guard<std::mutex> hold(lock_);
    return vt_.repeats_mended;
}
