// The tmux harness: a private server per session, screens read back with
// capture-pane -e and parsed into cells.
#include "tmux_session.h"

#include <gtest/gtest.h>

#include "launcher.h"
#include "reaper.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Runs argv, returns its standard output.
std::string run(const std::vector<std::string>& argv, int* status = nullptr) {
    int out[2];
    // Close-on-exec keeps a program started elsewhere at the same moment from inheriting the write
    // end, which would hold off end of file in the read loop below.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Launch l;
    l.argv = argv;
    l.env = environment_with({});
    l.stdout_fd = out[1];
    l.stderr_fd = null_fd;
    const pid_t pid = launch(l);
    // The parent's copy of the write end has to go before reading starts: read() reports end of
    // file once no write end is open, so the loop would otherwise wait on itself.
    close(out[1]);
    if (null_fd >= 0) close(null_fd);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int st = 0;
    // The wait comes after the output is drained, since a child that fills the pipe blocks in
    // write and could not end. What is passed back is the raw wait status, not an exit code;
    // callers test it against 0.
    if (pid > 0) waitpid(pid, &st, 0);
    if (status) *status = st;
    return text;
}

// Length of a character from the high bits of its first byte: 0xE2 & 0xF0 is 0xE0, so 3. A byte
// that starts no sequence counts as 1, which keeps the parser moving forward.
int utf8_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Applies the parameters between ESC [ and m to the pen, left to right, so "0;1;31" resets, then
// sets bold and foreground 1. Codes without a branch leave the pen as it is.
void apply_sgr(const std::string& params, TermCell& pen) {
    std::vector<int> codes;
    std::stringstream ss(params);
    std::string item;
    while (std::getline(ss, item, ';')) codes.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
    // An empty parameter string yields no items at all, yet ESC [ m means reset, the same as ESC [
    // 0 m.
    if (codes.empty()) codes.push_back(0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        int c = codes[i];
        if (c == 0) {
            // Line drawing is switched by SO and SI, not by renditions, so a reset in the middle
            // of a line-drawing run must not end it.
            bool line_set = pen.line_set;
            pen = TermCell{};
            pen.line_set = line_set;
        } else if (c == 1) {
            pen.bold = true;
        } else if (c == 7) {
            pen.reverse = true;
        } else if (c == 27) {
            pen.reverse = false;
        } else if (c == 22) {
            pen.bold = false;
        } else if (c >= 30 && c <= 37) {
            pen.fg = c - 30;
        } else if (c == 39) {
            pen.fg = -1;
        } else if (c >= 40 && c <= 47) {
            pen.bg = c - 40;
        } else if (c == 49) {
            pen.bg = -1;
        } else if (c >= 90 && c <= 97) {
            // The bright colours follow the eight normal ones: 91 becomes 9.
            pen.fg = c - 90 + 8;
        } else if (c >= 100 && c <= 107) {
            pen.bg = c - 100 + 8;
        } else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (c == 38 ? pen.fg : pen.bg) = codes[i + 2];
            // Steps over the 5 and the colour number. Left in place they would be read as codes of
            // their own: the last 1 of "38;5;1" would turn on bold.
            i += 2;
        }
    }
}

// Lays the captured text out on a grid. The pen carries over from one row to the next, each
// character takes one column, and cells the text does not reach stay blank in the default colours.
TermScreen parse_capture(const std::string& text, int rows, int cols) {
    TermScreen screen;
    screen.size_to(rows, cols);
    TermCell pen;
    int row = 0;
    int col = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7E)) ++j;
            // Sequences that end in anything but m are skipped whole, so that their parameters do
            // not land in cells. An unfinished one runs to the end of the text and ends the loop.
            if (j < text.size() && text[j] == 'm') apply_sgr(text.substr(i + 2, j - i - 2), pen);
            i = j + 1;
            continue;
        }
        if (c == 0x0E || c == 0x0F) {  // tmux marks line-drawing runs with SO and SI
            pen.line_set = c == 0x0E;
            ++i;
            continue;
        }
        if (c == '\n') {
            ++row;
            col = 0;
            ++i;
            continue;
        }
        int len = utf8_len(c);
        // The size was asked for before the text was captured, so after a resize in between the
        // text may be larger than the grid; the excess is dropped.
        if (row < rows && col < cols) {
            TermCell cell = pen;
            cell.ch = text.substr(i, static_cast<std::size_t>(len));
            screen.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = cell;
        }
        ++col;
        i += static_cast<std::size_t>(len);
    }
    return screen;
}

// Together with the process id this gives each session its own socket name, within one test
// program and between several running at once.
std::atomic<int> session_counter{0};

}  // namespace

void TermScreen::size_to(int new_rows, int new_cols) {
    rows = new_rows;
    cols = new_cols;
    cells.assign(static_cast<std::size_t>(rows), std::vector<TermCell>(static_cast<std::size_t>(cols)));
}

std::string TermScreen::row(int r) const {
    std::string out;
    for (const TermCell& cell : cells[static_cast<std::size_t>(r - 1)]) out += cell.ch;
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string
    // is erased.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string TermScreen::text(int r, int from, int to) const {
    std::string out;
    for (int c = from; c <= to; ++c) out += at(r, c).ch;
    return out;
}

// Looks at one trimmed row at a time: text that runs over a row's end is not found, nor are spaces
// after its last glyph.
bool TermScreen::contains(const std::string& text) const {
    for (int r = 1; r <= rows; ++r)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

std::string TermScreen::dump() const {
    std::string out = "screen " + std::to_string(cols) + "x" + std::to_string(rows) + ", cursor " +
                      std::to_string(cursor_row) + "," + std::to_string(cursor_col) +
                      (cursor_visible ? " shown" : " hidden") + "\n";
    for (int r = 1; r <= rows; ++r) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d|", r);
        out += num + row(r) + "\n";
    }
    return out;
}

TmuxSession::TmuxSession(const std::string& command, int cols, int rows) {
    socket_ = "guide-test-" + std::to_string(getpid()) + "-" + std::to_string(session_counter++);
    int status = 0;
    run({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x", std::to_string(cols), "-y",
         std::to_string(rows), "-s", "main", "-e", "LC_ALL=C.UTF-8", "-e", "LANG=C.UTF-8", command},
        &status);
    if (status != 0) throw std::runtime_error("tmux new-session failed");
    // Keeps the pane once its program has ended, so that wait_exit can still ask for the status
    // and screen can still read the last output.
    tmux({"set-option", "-t", "main", "remain-on-exit", "on"});
    tmux({"set-option", "-g", "status", "off"});
    // A status line takes a row from the window, so the size is set again after it is turned off,
    // to give the pane the full height asked for.
    tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)});
    // The pane leads the session of everything it runs; the server leads its own.
    std::sscanf(tmux({"display-message", "-p", "-t", "main", "#{pane_pid} #{pid}"}).c_str(), "%d %d", &pane_sid_,
                &server_sid_);
}

// The server hangs up the pane as it ends; whatever the pane ran must end
// with it, and the server too. A process still there after the grace time
// is killed and fails the test that started it.
TmuxSession::~TmuxSession() {
    run({"tmux", "-L", socket_, "kill-server"});
    for (pid_t sid : {pane_sid_, server_sid_}) {
        const std::vector<std::string> left = reap_session(sid);
        // ADD_FAILURE records the failure without leaving the function, so the server's session is
        // still reaped after a leftover in the pane's.
        for (const std::string& process : left) ADD_FAILURE() << "outlived its tmux session: " << process;
    }
}

// Names this session's socket ahead of the command, so that it reaches the private server. Exit
// status and error output are dropped; a command that fails shows up as missing output, which is
// why callers set defaults before parsing.
std::string TmuxSession::tmux(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"tmux", "-L", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
}

// With -l tmux does not look up key names: "Enter" is typed as five letters here, but is a key
// press in send_keys.
void TmuxSession::send_text(const std::string& text) { tmux({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::resize(int cols, int rows) {
    tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

// Size and cursor come from one tmux command and the cells from a second, so a program that is
// still drawing can change the screen between them. Tests of a changing screen should poll through
// wait_for.
TermScreen TmuxSession::screen() {
    std::string info = tmux({"display-message", "-p", "-t", "main",
                             "#{pane_width} #{pane_height} #{cursor_x} #{cursor_y} #{cursor_flag}"});
    int cols = 80, rows = 25, cx = 0, cy = 0, flag = 0;
    std::sscanf(info.c_str(), "%d %d %d %d %d", &cols, &rows, &cx, &cy, &flag);
    TermScreen s = parse_capture(tmux({"capture-pane", "-p", "-e", "-t", "main"}), rows, cols);
    // tmux counts the cursor from 0, TermScreen from 1: cursor_x 0 is column 1.
    s.cursor_row = cy + 1;
    s.cursor_col = cx + 1;
    s.cursor_visible = flag != 0;
    return s;
}

bool wait_for_screen(const std::function<TermScreen()>& take, const std::function<bool(const TermScreen&)>& pred,
                     double timeout_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        // The screen is tested before the clock, so even a timeout of 0 looks once, and a slow
        // take can run past the deadline and still succeed.
        if (pred(take())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(screen_poll_ms));
    }
}

bool TmuxSession::wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
    return wait_for_screen([this] { return screen(); }, pred, timeout_s);
}

bool TmuxSession::wait_for_text(const std::string& text, double timeout_s) {
    return wait_for([&](const TermScreen& s) { return s.contains(text); }, timeout_s);
}

int TmuxSession::wait_exit(double timeout_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        std::string info = tmux({"display-message", "-p", "-t", "main", "#{pane_dead} #{pane_dead_status}"});
        int dead = 0, status = -1;
        // The status field is empty while the program runs; sscanf then fills in just the first
        // number and status keeps its -1.
        std::sscanf(info.c_str(), "%d %d", &dead, &status);
        if (dead) return status;
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int TmuxSession::pane_pid() {
    return std::atoi(tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}).c_str());
}

std::string program_path(const std::string& name) { return std::string(GUIDE_BIN_DIR) + "/" + name; }
