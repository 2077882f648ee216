// Drives a program on a real pseudo-terminal through a private tmux server
// and reads the screen back, colours included.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TermCell {
    std::string ch = " ";  // UTF-8
    int fg = -1;           // -1: terminal default; 0-15 otherwise
    int bg = -1;
    bool reverse = false;
    bool bold = false;
    bool line_set = false;  // drawn in the VT100 line-drawing character set
};

struct TermScreen {
    int rows = 0;
    int cols = 0;
    std::vector<std::vector<TermCell>> cells;  // [row-1][col-1]
    int cursor_row = 0;                        // 1-based
    int cursor_col = 0;
    bool cursor_visible = false;

    // Blank cells, rows x cols of them, in place of any held before.
    void size_to(int new_rows, int new_cols);
    const TermCell& at(int row, int col) const { return cells[row - 1][col - 1]; }
    std::string row(int r) const;          // UTF-8, trailing spaces trimmed
    std::string text(int r, int from, int to) const;  // columns from..to, UTF-8, untrimmed
    bool contains(const std::string& text) const;
    std::string dump() const;              // every row, numbered, for failure messages
};

// Takes the screen every screen_poll_ms until `pred` holds or `timeout_s`
// passes; the one waiting loop of every host.
inline constexpr int screen_poll_ms = 20;
bool wait_for_screen(const std::function<TermScreen()>& take, const std::function<bool(const TermScreen&)>& pred,
                     double timeout_s);

class TmuxSession {
public:
    // Starts `command` (run by sh) in a detached session of the given size,
    // in a UTF-8 locale unless the command sets its own.
    explicit TmuxSession(const std::string& command, int cols = 80, int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    void send_keys(const std::vector<std::string>& keys);  // tmux key names: Enter, Escape, Left, C-c
    void send_text(const std::string& text);                // typed literally
    void resize(int cols, int rows);
    TermScreen screen();
    // Polls the screen until pred holds; false after timeout_s.
    bool wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s = 15.0);
    bool wait_for_text(const std::string& text, double timeout_s = 15.0);
    // Waits for the program in the pane to end; returns its status or -1 on timeout.
    int wait_exit(double timeout_s = 15.0);
    int pane_pid();
    std::string tmux(const std::vector<std::string>& args);  // runs a tmux command on this server

private:
    std::string socket_;
    int pane_sid_ = -1;    // the pane's first process, leader of its session
    int server_sid_ = -1;  // the server, leader of its own
};

// Path of a built program, from the build.
std::string program_path(const std::string& name);
