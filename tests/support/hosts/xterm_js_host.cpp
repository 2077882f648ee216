// The xterm.js host: a pty, node running host.mjs on pipes, and a reader
// thread that passes the program's bytes on and xterm.js's replies back.
#include "xterm_js_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "host_pty.h"
#include "launcher.h"
#include "reaper.h"

namespace {

constexpr int host_rows = 25;
constexpr int host_cols = 80;
// An idle loop still looks at stop_ this often, which bounds how long the destructor waits in
// join.
constexpr int poll_ms = 20;
// Chromium's start on a loaded machine.
constexpr double start_timeout_s = 60.0;
// After this long without an answer screen() gives up and returns a default TermScreen.
constexpr double screen_answer_timeout_s = 10.0;

std::string script_path() { return std::string(GUIDE_XTERM_JS_DIR) + "/host.mjs"; }

// Two digits for each byte, so that output holding newlines still travels as one line: "\n"
// becomes 0a. The unsigned cast keeps the shift from going negative for bytes above 0x7F.
std::string to_hex(const char* data, std::size_t len) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < len; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Takes the digits in pairs; an odd digit at the end is dropped.
std::string from_hex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

}  // namespace

// Looks for node, the library and the browser in that order and returns the first reason found.
std::string xterm_js_missing() {
    if (std::string why = missing_tool("node", "nodejs"); !why.empty()) return why;
    if (access((std::string(GUIDE_XTERM_JS_DIR) + "/node_modules/@xterm/xterm/lib/xterm.js").c_str(), R_OK) != 0)
        return "xterm.js is not installed (npm ci in tests/e2e/xterm_js)";
    // host.mjs takes CHROMIUM, else chromium or chromium-browser on PATH.
    const char* chromium = std::getenv("CHROMIUM");
    if ((chromium == nullptr || *chromium == '\0') && !tool_on_path("chromium-browser"))
        return missing_tool("chromium", "chromium");
    return {};
}

// Until READY arrives the command is not launched. If start_timeout_s passes first, child_ stays
// -1 and the command is never run.
XtermJsHost::XtermJsHost(const std::string& command, const std::vector<std::string>& changes, int reply_delay_ms) {
    const HostPty pty = open_host_pty(host_rows, host_cols);
    master_ = pty.master;
    const std::vector<std::string> program_env = environment_with(changes);

    int in[2];
    int out[2];
    // Close-on-exec keeps this process's pipe ends out of the children. A child holding a copy of
    // in[1] would stop node from seeing the end of its input when to_node_ is closed.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    Launch node;
    node.argv = {"node", script_path()};
    node.env = environment_with({"XTERM_ROWS=" + std::to_string(host_rows), "XTERM_COLS=" + std::to_string(host_cols),
                                 "XTERM_REPLY_DELAY_MS=" + std::to_string(reply_delay_ms)});
    node.stdin_fd = in[0];
    node.stdout_fd = out[1];
    node.new_session = true;  // Chromium and its helpers end with node's session
    node_ = launch(node);
    // The ends given to node are closed here; with out[1] still open, a read of from_node_ would
    // never report that node has ended.
    close(in[0]);
    close(out[1]);
    to_node_ = in[1];
    from_node_ = out[0];
    // Started before the wait below, since READY is read on this thread and take_line sets ready_
    // there.
    reader_ = std::thread([this] { read_loop(); });
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::duration<double>(start_timeout_s), [this] { return ready_; });
    }
    // The program starts only once the terminal is there to answer it.
    if (ready_) child_ = launch_on_pty(pty, command, program_env);
    // An open slave descriptor here would keep the terminal from hanging up after the program
    // ends.
    close(pty.slave);
}

// The program ends first, then node loses its input. The reader is joined before from_node_ and
// master_ are closed, because it polls both.
XtermJsHost::~XtermJsHost() {
    end_host_session(child_);
    close(to_node_);  // node closes the browser and ends
    stop_ = true;
    reader_.join();
    // The test matters because kill with -1 would signal every process this user may signal.
    if (node_ > 0) {
        reap_session(node_);
        kill(node_, SIGKILL);
        waitpid(node_, nullptr, 0);
    }
    close(from_node_);
    close(master_);
}

// The lock covers the line and its newline, so a W line from the reader and a Q from screen()
// cannot mix.
void XtermJsHost::to_node(const std::string& line) {
    std::lock_guard<std::mutex> hold(write_lock_);
    write_all(to_node_, line + "\n");
}

// Runs on the reader thread. A screen comes as one S line and then a C line for each row, gathered
// in building_; lines of no known kind are ignored.
void XtermJsHost::take_line(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    if (line == "READY") {
        ready_ = true;
        changed_.notify_all();
    } else if (line.rfind("O ", 0) == 0) {
        write_all(master_, from_hex(line.substr(2)));
    } else if (line.rfind("S ", 0) == 0) {
        building_ = TermScreen{};
        int shown = 0;
        // "S 25 80 3 7 1" means 25 rows, 80 columns, cursor_row 3, cursor_col 7 and a visible
        // cursor.
        std::sscanf(line.c_str(), "S %d %d %d %d %d", &building_.rows, &building_.cols, &building_.cursor_row,
                    &building_.cursor_col, &shown);
        building_.cursor_visible = shown != 0;
        rows_left_ = building_.rows;
    } else if (line.rfind("C ", 0) == 0 && rows_left_ > 0) {
        std::vector<TermCell> row;
        std::stringstream cells(line.substr(2));
        for (std::string item; std::getline(cells, item, ';');) {
            TermCell cell;
            char glyph[64] = {};
            char flags[8] = {};
            // "41,7,0,rb" gives the glyph A, fg 7, bg 0, reverse and bold. Without hex digits the
            // scan stops at once and the colours keep their defaults.
            std::sscanf(item.c_str(), "%63[0-9a-f],%d,%d,%7s", glyph, &cell.fg, &cell.bg, flags);
            cell.ch = from_hex(glyph);
            const std::string f = flags;
            cell.reverse = f.find('r') != std::string::npos;
            cell.bold = f.find('b') != std::string::npos;
            row.push_back(cell);
        }
        // Pads a short row with default cells and cuts a long one, so each row has cols cells.
        row.resize(static_cast<std::size_t>(building_.cols));
        building_.cells.push_back(row);
        // Queued only with its last row, so screen() never sees a half-built one.
        if (--rows_left_ == 0) {
            screens_.push_back(building_);
            changed_.notify_all();
        }
    }
}

void XtermJsHost::read_loop() {
    char buf[4096];
    while (!stop_) {
        pollfd p[2] = {{master_, POLLIN, 0}, {from_node_, POLLIN, 0}};
        if (poll(p, 2, poll_ms) <= 0) continue;
        if (p[0].revents & POLLIN) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) to_node("W " + to_hex(buf, static_cast<std::size_t>(n)));
        }
        // POLLHUP counts too, so that the read returns 0 once node is gone and the loop ends.
        if (p[1].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = read(from_node_, buf, sizeof buf);
            if (n <= 0) return;  // node has ended
            node_text_.append(buf, static_cast<std::size_t>(n));
            // A read can end inside a line: of "READY\nO 1b" the first line is handled and "O 1b"
            // waits for the rest.
            for (std::size_t end = node_text_.find('\n'); end != std::string::npos; end = node_text_.find('\n')) {
                take_line(node_text_.substr(0, end));
                node_text_.erase(0, end + 1);
            }
        }
    }
}

void XtermJsHost::type(const std::string& bytes) { write_all(master_, bytes); }

TermScreen XtermJsHost::screen() {
    std::unique_lock<std::mutex> hold(lock_);
    // Drops answers left over from an earlier call that gave up waiting.
    screens_.clear();
    // Released for the write, so that a full pipe to node does not also block the reader in
    // take_line.
    hold.unlock();
    to_node("Q");
    hold.lock();
    changed_.wait_for(hold, std::chrono::duration<double>(screen_answer_timeout_s), [this] { return !screens_.empty(); });
    if (screens_.empty()) return TermScreen{};
    TermScreen s = screens_.front();
    screens_.pop_front();
    return s;
}

// Each look is a whole Q round trip through screen().
bool XtermJsHost::wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
    return wait_for_screen([this] { return screen(); }, pred, timeout_s);
}
