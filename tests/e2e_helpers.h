// Shared steps of the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tmux_session.h"

namespace e2e {

// A scratch directory for one test, removed at the end.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/guide-e2e-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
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

// A shell line that records the terminal mode around a program run.
inline std::string wrapped(const TempDir& dir, const std::string& program, const std::string& input = "") {
    return "stty -g > " + dir.file("before") + "; " + input + program + "; echo \"rc=$?\"; stty -g > " +
           dir.file("after") + "; touch " + dir.file("done") + "; exec cat";
}

inline bool file_exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace e2e
