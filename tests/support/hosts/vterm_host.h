// libvterm as a terminal host for end-to-end tests: the command runs on a
// pty of the test's own, its output is shown by libvterm (VtermScreen), and
// libvterm's own answers (position reports) go back to the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host_pty.h"
#include "tmux_session.h"
#include "vterm_screen.h"

class VtermHost {
public:
    // Runs `command` with sh on an 80x25 pty with the given environment changes.
    VtermHost(const std::string& command, const std::vector<std::string>& changes);
    VtermHost(const VtermHost&) = delete;
    VtermHost& operator=(const VtermHost&) = delete;

    void type(const std::string& bytes);  // as typed on the keyboard
    TermScreen screen();                  // glyphs, colours (ANSI numbers) and the cursor
    bool wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s = 15.0);
    int repeats_mended();                 // see VtermScreen::apply

private:
    VtermScreen vt_;
    PtyHostSession session_;  // last: its reader uses vt_
};
