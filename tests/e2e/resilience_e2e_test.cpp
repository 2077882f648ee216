// The terminal never breaks: resize, small windows, suspend, hang-up,
// hostile input, key storms and non-UTF-8 locales (signals: signals_e2e).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "e2e_helpers.h"

namespace {

using e2e::TempDir;
using e2e::wait_done;

std::string rule(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "═";
    return s;
}

bool menu_whole(const TermScreen& s) {
    return s.row(1) == rule(32) + " PAGE 1 " + rule(30) && s.row(3) == "                             TREATMENT MENU II" &&
           s.row(14) == "Please enter number for information on a particular treatment" &&
           s.row(17).rfind("Number ?     >>", 0) == 0;
}

TEST(ResilienceE2E, ResizeRepaintsTheMenuAndAPage) {
    TmuxSession t(program_path("remedies"));
    e2e::open_menu(t);
    t.send_text("12");
    for (std::pair<int, int> size : {std::pair{100, 30}, std::pair{60, 20}, std::pair{80, 24}, std::pair{80, 25}}) {
        const int cols = size.first;
        const int rows = size.second;
        t.resize(cols, rows);
        ASSERT_TRUE(t.wait_for([&](const TermScreen& s) {
            if (s.cols != cols || s.rows != rows) return false;
            if (cols >= 80) return menu_whole(s) && s.row(17) == "Number ?     >>12";
            return s.row(1) == rule(32) + " PAGE 1 " + rule(20) && s.row(17) == "Number ?     >>12" &&
                   s.row(14) == std::string("Please enter number for information on a particular treatment").substr(0, 60);
        })) << cols << "x" << rows << "\n" << t.screen().dump();
    }
    // The wait went on: the entry is still being edited.
    t.send_keys({"BSpace", "BSpace"});
    t.send_text("4");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text("PRESS ANY KEY TO CONTINUE")) << t.screen().dump();
    t.resize(60, 20);
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.cols == 60 && s.row(1).find(" PAGE 1 ") != std::string::npos; }));
    t.resize(80, 25);
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) {
        return s.rows == 25 && s.row(22).find("PRESS ANY KEY TO CONTINUE") != std::string::npos &&
               s.row(20) == rule(70) && s.cursor_row == 23 && s.cursor_col == 1;
    })) << t.screen().dump();
}

TEST(ResilienceE2E, SmallWindowsShowWhatFitsAndWork) {
    for (auto [cols, rows] : {std::pair{80, 24}, std::pair{60, 20}}) {
        TempDir dir;
        TmuxSession t(e2e::wrapped(dir, program_path("remedies")), cols, rows);
        ASSERT_TRUE(t.wait_for([&](const TermScreen& s) { return s.row(10).find("Chapter IV") != std::string::npos; }))
            << t.screen().dump();
        TermScreen s = t.screen();
        EXPECT_EQ(s.row(1).substr(0, 21), std::string(21, ' ')) << "nothing scrolled: " << s.dump();
        EXPECT_NE(s.row(1).find("JQ"), std::string::npos) << s.dump();
        t.send_keys({"Space"});
        ASSERT_TRUE(t.wait_for([](const TermScreen& sc) { return sc.row(17).rfind("Number ?     >>", 0) == 0; }))
            << t.screen().dump();
        EXPECT_NE(t.screen().row(3).find("TREATMENT MENU II"), std::string::npos);
        t.send_text("q");
        t.send_keys({"Enter"});
        ASSERT_TRUE(wait_done(t, dir)) << t.screen().dump();
        EXPECT_EQ(t.screen().row(19), "rc=0") << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    }
}

// At the menu, a window that cannot show the entry line says what it needs
// in one line; grown, it shows the menu with what was typed meanwhile.
TEST(ResilienceE2E, AWindowTooSmallForTheEntryLineSaysSoUntilItGrows) {
    struct Case {
        int cols;
        int rows;
        const char* notice;
    };
    const Case cases[] = {
        {80, 16, "Window too small: needs 17 rows"},
        {40, 5, "Window too small: needs 17 rows"},
        {12, 25, "needs 16x25"},
        {14, 16, "needs 16x17"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TmuxSession t(e2e::wrapped(dir, program_path("remedies")), c.cols, c.rows);
        t.send_keys({"Space"});  // read by the title's wait, however little of it shows
        ASSERT_TRUE(t.wait_for([&](const TermScreen& s) { return s.row(1) == c.notice; }))
            << c.cols << "x" << c.rows << "\n" << t.screen().dump();
        for (int r = 2; r <= c.rows; ++r) EXPECT_EQ(t.screen().row(r), "") << "one line only\n" << t.screen().dump();
        t.send_text("5");
        t.resize(80, 25);
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return menu_whole(s) && s.row(17) == "Number ?     >>5"; }))
            << c.cols << "x" << c.rows << " grown\n" << t.screen().dump();
        // Just tall enough: the menu, clipped below the entry line, as before.
        t.resize(80, 17);
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) {
            return s.rows == 17 && s.row(17) == "Number ?     >>5" && s.cursor_row == 17 && s.cursor_col == 17;
        })) << t.screen().dump();
        t.send_keys({"BSpace"});
        t.send_text("q");
        t.send_keys({"Enter"});
        ASSERT_TRUE(wait_done(t, dir)) << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n");
    }
}

TEST(ResilienceE2E, SuspendAndResumeAtAWait) {
    for (bool typed : {true, false}) {
        TempDir dir;
        TmuxSession t("env PS1='$ ' bash --norc --noprofile -i");
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(1).find('$') != std::string::npos; }))
            << t.screen().dump();
        t.send_text("stty -g > " + dir.file("before") + "; sh -c 'echo $$ > " + dir.file("pid") + "; exec " +
                    program_path("remedies") + "'; stty -g > " + dir.file("after") + "; touch " + dir.file("done"));
        t.send_keys({"Enter"});
        e2e::open_menu(t);
        t.send_text("5");
        if (typed) {
            t.send_keys({"C-z"});
        } else {
            ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>5"; }));
            kill(e2e::program_pid(dir), SIGTSTP);
        }
        ASSERT_TRUE(t.wait_for_text("Stopped")) << t.screen().dump();
        t.send_text("stty -g > " + dir.file("stopped") + "; touch " + dir.file("mark"));
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("mark")); }));
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("stopped")))
            << "the terminal is restored while the program is stopped";
        EXPECT_TRUE(t.screen().cursor_visible);
        t.send_text("fg");
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return menu_whole(s) && s.row(17) == "Number ?     >>5"; }))
            << t.screen().dump();
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text("PRESS ANY KEY TO")) << "the same wait went on\n" << t.screen().dump();
        // Through the section's pages back to the menu, and quit.
        for (TermScreen page = t.screen(); !e2e::menu_waiting(page); page = t.screen()) {
            t.send_keys({"Space"});
            ASSERT_TRUE(t.wait_for([&](const TermScreen& s) {
                return e2e::menu_waiting(s) ||
                       (s.row(1) != page.row(1) && s.row(22).find("PRESS ANY KEY TO") != std::string::npos);
            })) << t.screen().dump();
        }
        t.send_text("q");
        t.send_keys({"Enter"});
        ASSERT_TRUE(wait_done(t, dir)) << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    }
}

// Modes another program left on that change where text lands: the screens
// after a start, and after a stop and fg, look as on a fresh terminal,
// through a page turn drawn over the screen before.
TEST(ResilienceE2E, ModesLeftByTheLastProgramChangeNothing) {
    struct Case {
        const char* name;
        const char* bytes;  // for printf
    };
    const Case cases[] = {
        {"scroll region", "\\033[1;20r"},
        {"insert mode", "\\033[4h"},
        {"origin mode in a scroll region", "\\033[5;20r\\033[?6h"},
    };
    auto is_menu_with_5 = [](const TermScreen& s) { return menu_whole(s) && s.row(17) == "Number ?     >>5"; };
    // The screens of a fresh terminal: the title, the menu with 5 typed,
    // and the first page of section 5.
    std::string title;
    std::string menu;
    std::string page;
    {
        TmuxSession t(program_path("remedies"));
        ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << t.screen().dump();
        title = t.screen().dump();
        t.send_keys({"Space"});
        e2e::wait_menu(t);
        t.send_text("5");
        ASSERT_TRUE(t.wait_for(is_menu_with_5)) << t.screen().dump();
        menu = t.screen().dump();
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text("PRESS ANY KEY TO")) << t.screen().dump();
        page = t.screen().dump();
    }
    auto shows = [](TmuxSession& t, const std::string& expected) {
        return t.wait_for([&](const TermScreen& s) { return s.dump() == expected; }, 5);
    };
    for (const Case& c : cases) {
        {
            TmuxSession t("printf '" + std::string(c.bytes) + "'; exec " + program_path("remedies"));
            EXPECT_TRUE(shows(t, title)) << c.name << " at start\n" << t.screen().dump() << "expected\n" << title;
            t.send_keys({"Space"});
            t.send_text("5");
            EXPECT_TRUE(shows(t, menu)) << c.name << " at start\n" << t.screen().dump() << "expected\n" << menu;
            t.send_keys({"Enter"});
            EXPECT_TRUE(shows(t, page)) << c.name << " at start\n" << t.screen().dump() << "expected\n" << page;
        }
        TempDir dir;
        TmuxSession t("env PS1='$ ' bash --norc --noprofile -i");
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(1).find('$') != std::string::npos; }))
            << t.screen().dump();
        t.send_text("sh -c 'echo $$ > " + dir.file("pid") + "; exec " + program_path("remedies") + "'");
        t.send_keys({"Enter"});
        e2e::pass_title(t);
        e2e::wait_menu(t);
        t.send_text("5");
        ASSERT_TRUE(t.wait_for(is_menu_with_5)) << t.screen().dump();
        t.send_keys({"C-z"});
        ASSERT_TRUE(t.wait_for_text("Stopped")) << t.screen().dump();
        t.send_text("printf '" + std::string(c.bytes) + "'; fg");
        t.send_keys({"Enter"});
        EXPECT_TRUE(shows(t, menu)) << c.name << " after a resume\n" << t.screen().dump() << "expected\n" << menu;
        t.send_keys({"Enter"});
        EXPECT_TRUE(shows(t, page)) << c.name << " after a resume\n" << t.screen().dump() << "expected\n" << page;
        kill(e2e::program_pid(dir), SIGTERM);
    }
}

TEST(ResilienceE2E, ClosedTerminalEndsTheProgramQuickly) {
    TempDir dir;
    auto t = std::make_unique<TmuxSession>(e2e::wrapped(dir, program_path("remedies")));
    e2e::open_menu(*t);
    pid_t pid = e2e::program_pid(dir);
    t->tmux({"kill-pane", "-t", "main"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(kill(pid, 0), 0) << "the program outlived its terminal";
}

TEST(ResilienceE2E, LongPasteAndStrayReportsAtTheMenu) {
    TmuxSession t(program_path("remedies"));
    e2e::open_menu(t);
    // Focus and mouse reports from a confused terminal are swallowed.
    t.send_keys({"-H", "1b", "5b", "49", "1b", "5b", "3c", "30", "3b", "31", "3b", "31", "4d", "1b", "5b", "4d", "20", "21", "21"});
    t.send_text(std::string(3000, 'p'));
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) {
        return s.row(17) == "Number ?     >>" + std::string(65, 'p') && s.row(19) == std::string(80, 'p') &&
               s.row(20) == std::string(30, 'p');
    })) << "the entry stops at 255 characters\n" << t.screen().dump();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>" && s.row(18).empty(); }))
        << t.screen().dump();
    t.send_text("3");
    t.send_keys({"Enter"});
    EXPECT_TRUE(t.wait_for_text("PRESS ANY KEY TO RETURN TO MENU")) << t.screen().dump();
}

// Keys a user could press, and raw bytes, but no break or suspend.
std::vector<std::string> storm_keys(std::mt19937& rng, int count) {
    static const char* const named[] = {"Enter", "Escape", "BSpace", "Tab", "Left", "Right", "Up", "Down", "Home",
                                        "End", "IC", "DC", "PPage", "NPage", "F1", "F5", "F12", "C-Left",
                                        "C-Right", "C-End", "Space", "C-a", "M-x"};
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        unsigned pick = rng() % 4;
        if (pick == 0) {
            keys.push_back(named[rng() % (sizeof named / sizeof *named)]);
        } else if (pick == 1) {
            keys.push_back(std::string(1, static_cast<char>('0' + rng() % 10)));
        } else {
            // Every letter but q, so that the storm does not quit the menu early.
            char c = static_cast<char>('a' + rng() % 25);
            keys.push_back(std::string(1, c >= 'q' ? static_cast<char>(c + 1) : c));
        }
    }
    return keys;
}

TEST(ResilienceE2E, KeyStormEndsCleanly) {
    for (const char* program : {"remedies", "recap"}) {
        TempDir dir;
        TmuxSession t(e2e::wrapped(dir, program_path(program)));
        ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << t.screen().dump();
        std::mt19937 rng(20261222);
        std::vector<std::string> keys = storm_keys(rng, 3000);
        for (std::size_t i = 0; i < keys.size(); i += 100) {
            std::vector<std::string> batch = {"send-keys", "-t", "main"};
            batch.insert(batch.end(), keys.begin() + static_cast<long>(i),
                         keys.begin() + static_cast<long>(std::min(keys.size(), i + 100)));
            t.tmux(batch);
            // Hostile bytes between the batches: invalid UTF-8, NUL, a stray CSI.
            t.send_keys({"-H", "ff", "c3", "00", "1b", "5b", "39"});
        }
        if (std::string(program) == "remedies") {
            // The storm holds no quit or break key: the program is still there.
            t.tmux({"display-message", "-p", "-t", "main", "sync"});
            EXPECT_FALSE(e2e::file_exists(dir.file("done"))) << t.screen().dump();
        }
        // Leave whatever screen the storm reached: Home turns a page or
        // ends the notice; at the menu Home and Ctrl-End clear the entry.
        for (int i = 0; i < 300 && !e2e::file_exists(dir.file("done")); ++i) {
            t.send_keys({"Home", "C-End", "q", "Enter"});
            t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file("done")); }, 0.2);
        }
        ASSERT_TRUE(wait_done(t, dir)) << program << "\n" << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n") << t.screen().dump();
        std::string err = e2e::read_file(dir.file("err"));
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    }
}

TEST(ResilienceE2E, NonUtf8LocaleDrawsWithTheLineDrawingSet) {
    TmuxSession t("env LC_ALL=C LANG=C " + program_path("remedies"));
    ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << t.screen().dump();
    TermScreen s = t.screen();
    // Title art row 1 from column 22: corner, rule, the letters, rule, corner.
    EXPECT_EQ(s.at(1, 22).ch, "l");
    EXPECT_TRUE(s.at(1, 22).line_set);
    EXPECT_EQ(s.at(1, 25).ch, "J");
    EXPECT_FALSE(s.at(1, 25).line_set);
    EXPECT_EQ(s.at(1, 62).ch, "k");
    EXPECT_EQ(s.at(21, 1).ch, "l") << "double corners as single ones";
    EXPECT_EQ(s.at(21, 2).ch, "q");
    EXPECT_EQ(s.at(22, 1).ch, "x");
    EXPECT_TRUE(s.at(22, 1).line_set);
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for([](const TermScreen& sc) { return sc.row(17) == "Number ?     >>"; })) << t.screen().dump();
    EXPECT_EQ(t.screen().row(3), "                             TREATMENT MENU II");
}

}  // namespace
