// A plain VT100 for end-to-end tests: runs a command on a pseudo-terminal
// of its own and shows its output on the VtScreen model, as a terminal that
// knows no more than a VT100 would. It answers cursor position requests
// (ESC [ 6 n) with the real position and ignores the repeat sequence
// (ESC [ n b), so a program that repeats characters without having seen
// the terminal prove it can shows a garbled screen.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host_pty.h"
#include "tmux_session.h"
#include "vt_screen.h"

class Vt100Host {
public:
    // Runs `command` with sh on an 80x25 pty, with exactly the environment
    // given (NAME=value entries) plus PATH, HOME, the sanitizer options and
    // GUIDE_TEST_TREE from the test's own.
    Vt100Host(const std::string& command, const std::vector<std::string>& environment);
    Vt100Host(const Vt100Host&) = delete;
    Vt100Host& operator=(const Vt100Host&) = delete;

    void type(const std::string& bytes);  // as typed on the keyboard
    // The glyphs and the cursor; a VT100 shows no colours, so none are read.
    TermScreen screen();
    bool wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s = 15.0);
    // ESC [ n b sequences that reached the terminal to draw with; one that is
    // followed at once by ESC [ 6 n asks whether it worked and is not counted.
    int repeats_ignored();
    int position_replies();  // ESC [ 6 n requests answered

private:
    void take(std::string_view bytes);  // under session_.lock
    void flush_text();                  // under session_.lock
    void settle_repeat();               // under session_.lock: a held repeat drew

    VtScreen vt_;
    std::string pending_;  // bytes not yet passed on: an unfinished escape sequence, or text
    int repeats_ignored_ = 0;
    bool repeat_held_ = false;  // the last sequence was a repeat; a probe if ESC [ 6 n follows
    int position_replies_ = 0;
    PtyHostSession session_;  // last: its reader uses all of the above
};
