// xterm.js, the terminal of VS Code, as a host for end-to-end tests: the
// command runs on a pty of the test's own, its output goes to xterm.js in
// headless Chromium (tests/e2e/xterm_js/host.mjs, run by node), and what
// xterm.js answers goes back to the program, as a user's terminal would.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

class XtermJsHost {
public:
    // Runs `command` with sh on an 80x25 pty with the given environment
    // changes, and starts xterm.js, its replies held back reply_delay_ms;
    // `ok()` says whether it came up.
    XtermJsHost(const std::string& command, const std::vector<std::string>& changes, int reply_delay_ms = 0);
    ~XtermJsHost();
    XtermJsHost(const XtermJsHost&) = delete;
    XtermJsHost& operator=(const XtermJsHost&) = delete;

    bool ok() const { return ready_; }
    void type(const std::string& bytes);  // as typed on the keyboard
    TermScreen screen();                  // glyphs, colours and the cursor as xterm.js has them
    bool wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s = 15.0);

private:
    void read_loop();
    void take_line(const std::string& line);  // a line from node
    void to_node(const std::string& line);

    int master_ = -1;
    pid_t child_ = -1;
    pid_t node_ = -1;
    int to_node_ = -1;
    int from_node_ = -1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::mutex write_lock_;  // lines to node, from the reader and from screen()
    std::mutex lock_;
    std::condition_variable changed_;
    bool ready_ = false;
    std::deque<TermScreen> screens_;
    TermScreen building_;
    int rows_left_ = 0;
    std::string node_text_;  // an unfinished line from node
};

// Why xterm.js cannot run here (node, the node project of npm ci in
// tests/e2e/xterm_js, or Chromium missing); empty when it can.
std::string xterm_js_missing();
