// Shared steps of the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "tmux_session.h"

namespace e2e {

// A scratch directory for one test, removed at the end.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/guide-e2e-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ignored;  // a destructor cannot report it; /tmp is cleaned in the end anyway
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits for the title screen's start message and leaves it with one key.
inline void pass_title(TmuxSession& t, const std::string& key = "Space") {
    ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << t.screen().dump();
    t.send_keys({key});
}

inline bool menu_waiting(const TermScreen& s) {
    return s.row(3).find("TREATMENT MENU II") != std::string::npos && s.row(17) == "Number ?     >>" &&
           s.cursor_row == 17 && s.cursor_col == 16;
}

inline void wait_menu(TmuxSession& t) { ASSERT_TRUE(t.wait_for(menu_waiting)) << t.screen().dump(); }

// The opening of most tests: the title, Space, the menu waiting for an entry.
inline void open_menu(TmuxSession& t) {
    pass_title(t);
    if (!::testing::Test::HasFatalFailure()) wait_menu(t);
}

inline bool file_exists(const std::string& path) { return std::ifstream(path).good(); }

// A shell line that runs a program and records in `dir`: its pid, its
// standard error, its exit status, and the terminal mode before and after.
// "done" marks the end; the status is also shown on the screen unless
// show_status is false. Later keys are swallowed unechoed.
inline std::string wrapped(const TempDir& dir, const std::string& program, bool show_status = true) {
    return "stty -g > " + dir.file("before") + "; sh -c 'echo $$ > " + dir.file("pid") + "; exec " + program +
           " 2> " + dir.file("err") + "'; rc=$?; " + (show_status ? "echo \"rc=$rc\"; " : "") + "echo $rc > " +
           dir.file("rc") + "; stty -g > " + dir.file("after") + "; touch " + dir.file("done") +
           "; stty -echo; exec cat > /dev/null";
}

inline pid_t program_pid(const TempDir& dir) {
    return static_cast<pid_t>(std::atoi(read_file(dir.file("pid")).c_str()));
}

inline bool wait_done(TmuxSession& t, const TempDir& dir) {
    return t.wait_for([&](const TermScreen&) { return file_exists(dir.file("done")); }, 20);
}

}  // namespace e2e
