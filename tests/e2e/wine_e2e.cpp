// The Windows programs under Wine, in tmux beside the Linux ones: every
// screen of both tours matches the Linux run, the entry edits, the ways
// out end as on Linux and leave the terminal as it was.
//
// Wine runs from the environment: WINE (default wine64) and WINEPREFIX.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e_helpers.h"
#include "model_utf8.h"
#include "scripted_io.h"
#include "summary.h"
#include "tour.h"
#include "treatment_menu.h"

namespace {

using e2e::TempDir;

// Wine's start-up and its console take longer than a native program.
constexpr double wine_timeout_s = 60.0;

// Wine for a shell line: $WINE, else wine64 from PATH or where Debian keeps it.
std::string wine() {
    const char* w = std::getenv("WINE");
    return std::string("env WINEDEBUG=-all ") +
           (w != nullptr && *w != '\0' ? w : "\"$(command -v wine64 || echo /usr/lib/wine/wine64)\"");
}

std::string windows_program(const std::string& name) {
    return wine() + " " + GUIDE_WINDOWS_BIN_DIR + "/" + name + ".exe";
}

// A path as Windows programs under Wine name it: Wine's drive Z: is the root.
std::string windows_path(const std::string& path) {
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// ---- the tours -----------------------------------------------------------------

struct Step {
    ScreenModel screen;  // what the program shows while it waits
    Key key;             // the key it then gets
};

// The tour's screens, each with the key that follows it.
std::vector<Step> tour_steps(std::string_view program) {
    const Tour tour = program_tour(program);
    std::vector<Step> steps;
    for (std::size_t i = 0; i < tour.keys.size(); ++i) steps.push_back({tour.screens[i], tour.keys[i]});
    return steps;
}

std::vector<Step> remedies_steps() { return tour_steps("remedies"); }

std::vector<Step> recap_steps() { return tour_steps("recap"); }

bool shows_model_text(const TermScreen& s, const ScreenModel& model) {
    for (int r = 1; r <= screen_rows; ++r) {
        std::string want = row_utf8(model, r);
        want.erase(want.find_last_not_of(' ') + 1);
        if (s.row(r) != want) return false;
    }
    return s.cursor_row == model.row && (model.col > screen_cols || s.cursor_col == model.col);
}

// A cell's look: reverse video as swapped colours, the default colours as
// light grey on black (Linux sends black as a colour where Wine's console
// sends the default), and no foreground for a blank.
struct Look {
    std::string ch;
    int fg;
    int bg;
    bool bold;
    bool operator==(const Look&) const = default;
};

Look look(const TermCell& c) {
    int fg = c.fg < 0 ? 7 : c.fg;
    int bg = c.bg < 0 ? 0 : c.bg;
    if (c.reverse) std::swap(fg, bg);
    if (c.ch == " ") fg = -1;
    return {c.ch, fg, bg, c.bold};
}

// The first difference between two screens, or "" when they look the same.
std::string difference(const TermScreen& a, const TermScreen& b) {
    if (a.rows != b.rows || a.cols != b.cols) return "sizes differ";
    for (int r = 1; r <= a.rows; ++r)
        for (int c = 1; c <= a.cols; ++c) {
            Look x = look(a.at(r, c));
            Look y = look(b.at(r, c));
            if (!(x == y))
                return "cell " + std::to_string(r) + "," + std::to_string(c) + ": '" + x.ch + "' " +
                       std::to_string(x.fg) + "/" + std::to_string(x.bg) + " against '" + y.ch + "' " +
                       std::to_string(y.fg) + "/" + std::to_string(y.bg);
        }
    // Where a hidden cursor stands shows nowhere.
    if (a.cursor_visible != b.cursor_visible ||
        (a.cursor_visible && (a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col)))
        return "cursors differ";
    return "";
}

void send(TmuxSession& t, const Key& key) {
    if (key.code == KeyCode::Enter) {
        t.send_keys({"Enter"});
    } else {
        t.send_text(std::string(1, static_cast<char>(key.value)));
    }
}

void tour_matches_linux(const std::string& program, const std::vector<Step>& steps) {
    ASSERT_FALSE(steps.empty());
    TempDir linux_dir;
    TempDir wine_dir;
    TmuxSession linux_run(e2e::wrapped(linux_dir, program_path(program)));
    TmuxSession wine_run(e2e::wrapped(wine_dir, windows_program(program)));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        ASSERT_TRUE(linux_run.wait_for([&](const TermScreen& s) { return shows_model_text(s, step.screen); }))
            << program << " step " << i << "\n" << linux_run.screen().dump();
        TermScreen want = linux_run.screen();
        ASSERT_TRUE(wine_run.wait_for([&](const TermScreen& s) { return difference(want, s).empty(); }, wine_timeout_s))
            << program << " step " << i << ": " << difference(want, wine_run.screen()) << "\nLinux:\n"
            << want.dump() << "Wine:\n" << wine_run.screen().dump();
        send(linux_run, step.key);
        send(wine_run, step.key);
    }
    std::printf("%s: %zu screens alike\n", program.c_str(), steps.size());
    ASSERT_TRUE(e2e::wait_done(linux_run, linux_dir)) << linux_run.screen().dump();
    TermScreen want = linux_run.screen();
    ASSERT_TRUE(wine_run.wait_for([&](const TermScreen& s) {
        return e2e::file_exists(wine_dir.file("done")) && difference(want, s).empty();
    }, wine_timeout_s)) << program << " at the end: " << difference(want, wine_run.screen()) << "\nLinux:\n"
                        << want.dump() << "Wine:\n" << wine_run.screen().dump();
    EXPECT_EQ(e2e::read_file(wine_dir.file("rc")), "0\n");
    EXPECT_EQ(e2e::read_file(wine_dir.file("before")), e2e::read_file(wine_dir.file("after")));
}

TEST(WineE2E, RemediesTourMatchesTheLinuxRunScreenForScreen) { tour_matches_linux("remedies", remedies_steps()); }

TEST(WineE2E, RecapTourMatchesTheLinuxRunScreenForScreen) { tour_matches_linux("recap", recap_steps()); }

// ---- the entry ------------------------------------------------------------------

bool entry_is(const TermScreen& s, const std::string& text) { return s.row(17) == "Number ?     >>" + text; }

void wait_menu(TmuxSession& t) {
    ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y", wine_timeout_s)) << t.screen().dump();
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for(e2e::menu_waiting, wine_timeout_s)) << t.screen().dump();
}

// Home and End go as xterm sends them: Wine's console does not know the
// ESC [ 1 ~ and ESC [ 4 ~ that tmux sends for them.
TEST(WineE2E, EditingKeysReachTheEntry) {
    const std::vector<std::string> home = {"-H", "1b", "5b", "48"};
    const std::vector<std::string> end = {"-H", "1b", "5b", "46"};
    struct Case {
        std::vector<std::vector<std::string>> steps;  // send-keys argument lists, or {"-l", text}
        const char* entry;
    };
    const Case cases[] = {
        {{{"-l", "abc"}, home, {"-l", "X"}}, "Xbc"},
        {{{"-l", "abc"}, {"Left"}, {"Left"}, {"IC"}, {"-l", "Z"}}, "aZbc"},
        {{{"-l", "one two"}, {"C-Left"}, {"-l", "X"}}, "one Xwo"},
        {{{"-l", "abcd"}, home, {"DC"}, end, {"BSpace"}}, "bc"},
        {{{"-l", "abcd"}, home, {"Right"}, {"C-End"}}, "a"},
        {{{"-l", "a"}, {"F1"}, {"Tab"}, {"-l", "b"}}, "a       b"},
        {{{"-l", "caf\xc3\xa9"}}, "caf\xc3\xa9"},
        // Alt-x is Esc (erase all), then x, as on Linux.
        {{{"-l", "a"}, {"M-x"}, {"-l", "b"}}, "xb"},
    };
    TmuxSession t(windows_program("remedies"));
    wait_menu(t);
    for (const Case& c : cases) {
        for (const auto& step : c.steps) {
            if (step[0] == "-l") {
                t.send_text(step[1]);
            } else {
                t.send_keys(step);
            }
        }
        EXPECT_TRUE(t.wait_for([&](const TermScreen& s) { return entry_is(s, c.entry); }, wine_timeout_s))
            << c.entry << "\n" << t.screen().dump();
        // Esc on its own erases the entry for the next case.
        t.send_keys({"Escape"});
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return entry_is(s, "") && s.cursor_col == 16; },
                               wine_timeout_s))
            << t.screen().dump();
    }
    t.send_text("3");
    t.send_keys({"Enter"});
    EXPECT_TRUE(t.wait_for_text("PRESS ANY KEY TO RETURN TO MENU", wine_timeout_s)) << t.screen().dump();
}

// ---- colours ------------------------------------------------------------------

// With NO_COLOR the one emphasised word (VITAMINS page 2) is bright white,
// not blue, and the title's labels keep their reverse video.
TEST(WineE2E, NoColourDrawsTheEmphasisBright) {
    TmuxSession t("env NO_COLOR=1 " + windows_program("remedies"));
    ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y", wine_timeout_s)) << t.screen().dump();
    Look label = look(t.screen().at(15, 22));
    EXPECT_EQ(label.bg, 7) << "reverse video stays";
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for(e2e::menu_waiting, wine_timeout_s)) << t.screen().dump();
    t.send_text("5");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(1).find(" PAGE 1 ") != std::string::npos; },
                           wine_timeout_s));
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.contains("even cause headaches."); }, wine_timeout_s))
        << t.screen().dump();
    TermScreen s = t.screen();
    int bright = 0;
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) {
            EXPECT_NE(look(s.at(r, c)).fg, 4) << "blue at " << r << "," << c;
            if (look(s.at(r, c)).fg == 15) ++bright;
        }
    EXPECT_EQ(bright, 5) << "the word \"cause\"\n" << s.dump();
}

// ---- the ways out ---------------------------------------------------------------

TEST(WineE2E, QuitLeavesTheMenuAndRestoresTheTerminal) {
    TempDir dir;
    TmuxSession t(e2e::wrapped(dir, windows_program("remedies")));
    wait_menu(t);
    t.send_text("Q");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("done")); }, wine_timeout_s))
        << t.screen().dump();
    TermScreen s = t.screen();
    EXPECT_EQ(s.row(3), "                             TREATMENT MENU II") << s.dump();
    EXPECT_EQ(s.row(17), "Number ?     >>Q");
    EXPECT_EQ(s.row(18), "");
    EXPECT_EQ(s.row(19), "rc=0") << "the shell continues below the menu\n" << s.dump();
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
}

// Ctrl-C only: Wine leaves the terminal's quit character to the terminal,
// so Ctrl-\ ends Wine itself before the program sees it.
TEST(WineE2E, BreakAtTheMenuEndsAfterOneKey) {
    TempDir dir;
    TmuxSession t(e2e::wrapped(dir, windows_program("remedies")));
    wait_menu(t);
    t.send_text("7");
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return entry_is(s, "7"); }, wine_timeout_s));
    t.send_keys({"C-c"});
    ASSERT_TRUE(t.wait_for_text("Hit any key to return to system", wine_timeout_s)) << t.screen().dump();
    TermScreen s = t.screen();
    EXPECT_EQ(s.row(17), "Number ?     >>7*Break*");
    EXPECT_EQ(s.row(18), "Hit any key to return to system");
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("done")); }, wine_timeout_s))
        << t.screen().dump();
    EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n") << t.screen().dump();
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
}

// Keys from a pipe with the screen on the console, and no standard input:
// status 1 and one line on standard error, the same as on Linux; the
// refusal before anything is drawn.
TEST(WineE2E, EndOfInputAndNoInputEndWithStatus1AndOneLine) {
    struct Case {
        const char* before;  // shell text before the program
        const char* after;   // and after it
        const char* message;
        bool draws;
    };
    const Case cases[] = {
        {"printf ' 9\\r ' | ", "", "remedies: input closed\n", true},
        {"", " <&-", "remedies: standard input is closed\n", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TmuxSession t("stty -g > " + dir.file("before") + "; " + c.before + "{ " + windows_program("remedies") +
                      " 2> " + dir.file("err") + "; echo \"rc=$?\" > " + dir.file("rc") + "; }" + c.after +
                      "; stty -g > " + dir.file("after") + "; touch " + dir.file("done") + "; exec cat");
        ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("done")); }, wine_timeout_s))
            << c.before << c.after << "\n" << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "rc=1\n") << c.before << c.after;
        EXPECT_EQ(e2e::read_file(dir.file("err")), c.message) << c.before << c.after;
        EXPECT_EQ(t.screen().contains("TREATMENT"), c.draws) << c.before << c.after << "\n" << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after"))) << c.before << c.after;
    }
}

// No console for the screen: the chapter as plain text, with the line ends
// of Windows, and status 0.
TEST(WineE2E, RedirectedOutputGetsPlainText) {
    for (const char* redirect : {" > ", " | cat > "}) {
        TempDir dir;
        TmuxSession t(windows_program("remedies") + " 2> " + dir.file("err") + redirect + dir.file("out") +
                      "; echo \"rc=$?\" > " + dir.file("rc") + "; touch " + dir.file("done") + "; exec cat");
        ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("done")); }, wine_timeout_s))
            << redirect << "\n" << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "rc=0\n") << redirect;
        EXPECT_EQ(e2e::read_file(dir.file("err")), "") << redirect;
        const std::string out = e2e::read_file(dir.file("out"));
        EXPECT_EQ(out.rfind("Chapter IV\r\nTREATMENT MENU II\r\n", 0), 0u) << redirect;
        EXPECT_NE(out.find("\r\n\r\nSTANDARD MEDICAL\r\n\r\nPAGE 1\r\n"), std::string::npos) << redirect;
        EXPECT_NE(out.find("\r\nPAGE 19\r\n"), std::string::npos) << redirect;
        EXPECT_FALSE(t.screen().contains("TREATMENT")) << redirect << ": nothing drawn\n" << t.screen().dump();
    }
}

// Input that ends at the menu: the message lands on a fresh row below the
// screen, and the shell goes on below it, on the same rows as on Linux.
TEST(WineE2E, InputClosedLeavesTheScreenAsOnLinux) {
    const std::string keys = "printf ' 9\\r ' | ";
    const std::string tail = "; echo \"rc=$?\"; touch ";
    TempDir linux_dir;
    TempDir wine_dir;
    TmuxSession linux_run(keys + program_path("remedies") + tail + linux_dir.file("done") + "; exec cat");
    TmuxSession wine_run(keys + windows_program("remedies") + tail + wine_dir.file("done") + "; exec cat");
    ASSERT_TRUE(linux_run.wait_for([&](const TermScreen&) { return e2e::file_exists(linux_dir.file("done")); }))
        << linux_run.screen().dump();
    TermScreen want = linux_run.screen();
    ASSERT_TRUE(want.contains("remedies: input closed")) << want.dump();
    ASSERT_TRUE(wine_run.wait_for([&](const TermScreen& s) {
        return e2e::file_exists(wine_dir.file("done")) && difference(want, s).empty();
    }, wine_timeout_s)) << difference(want, wine_run.screen()) << "\nLinux:\n" << want.dump() << "Wine:\n"
                        << wine_run.screen().dump();
}

// The console's own settings, which the terminal mode does not show: the
// modes, code pages and cursor, read by a helper in the same console
// before and after the program.
TEST(WineE2E, ConsoleModesCodePagesAndCursorAreRestored) {
    struct Case {
        const char* program;
        std::vector<std::vector<std::string>> keys;  // send-keys argument lists, one per wait
    };
    const Case cases[] = {
        {"remedies", {{"Space"}, {"-l", "q"}, {"Enter"}}},
        {"recap", {{"Space"}, {"Space"}, {"Space"}, {"Space"}, {"Space"}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string bin = windows_path(GUIDE_WINDOWS_BIN_DIR);
        const std::string state = bin + "\\console_state.exe ";
        TmuxSession t(wine() + " cmd /c '" + state + windows_path(dir.file("before")) + " & " + bin + "\\" +
                      c.program + ".exe & " + state + windows_path(dir.file("after")) + "'; touch " +
                      dir.file("done") + "; exec cat");
        ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y", wine_timeout_s)) << t.screen().dump();
        // Each key but the entry's and the last one moves to the next screen.
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            TermScreen shown = t.screen();
            t.send_keys(c.keys[k]);
            if (c.keys[k][0] == "-l" || k + 1 == c.keys.size()) continue;
            ASSERT_TRUE(t.wait_for([&](const TermScreen& s) { return s.row(1) != shown.row(1); }, wine_timeout_s))
                << c.program << "\n" << t.screen().dump();
        }
        ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("done")); }, wine_timeout_s))
            << c.program << "\n" << t.screen().dump();
        const std::string before = e2e::read_file(dir.file("before"));
        EXPECT_NE(before, "") << c.program;
        EXPECT_EQ(before, e2e::read_file(dir.file("after"))) << c.program;
    }
}

TEST(WineE2E, ClosedConsoleEndsTheProgram) {
    TempDir dir;
    auto t = std::make_unique<TmuxSession>(e2e::wrapped(dir, windows_program("remedies")));
    wait_menu(*t);
    const pid_t pid = e2e::program_pid(dir);
    t->tmux({"kill-pane", "-t", "main"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(wine_timeout_s));
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(kill(pid, 0), 0) << "the program outlived its console";
}

}  // namespace
