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

#include "host_pty.h"
#include "launcher.h"
#include "utf8.h"

namespace {

constexpr int host_rows = 25;
constexpr int host_cols = 80;
constexpr int poll_ms = 20;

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
    const HostPty pty = open_host_pty(host_rows, host_cols);
    master_ = pty.master;
    child_ = launch_on_pty(pty, command, environment_with(changes));
    close(pty.slave);
    if (child_ < 0) throw std::runtime_error("fork failed");
    reader_ = std::thread([this] { read_loop(); });
}

VtermHost::~VtermHost() {
    stop_ = true;
    reader_.join();
    end_host_session(child_);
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
