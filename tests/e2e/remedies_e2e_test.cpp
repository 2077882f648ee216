// remedies on a real terminal: the title screen cell for cell, the menu,
// the notice, a section, editing keys, quitting, break and end of input.
#include <gtest/gtest.h>

#include <string>

#include "e2e_helpers.h"
#include "golden_screen.h"

namespace {

using e2e::TempDir;

TEST(RemediesE2E, TitleScreenCellForCell) {
    TmuxSession t(program_path("remedies"));
    ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << t.screen().dump();
    TermScreen s = t.screen();
    GoldenScreen want;
    std::string error;
    ASSERT_TRUE(read_golden("remedies_title", want, error)) << error;
    for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(s.row(row), want.rows[static_cast<std::size_t>(row - 1)]) << "row " << row << "\n" << s.dump();
        for (int col = 1; col <= 80; ++col) {
            const TermCell& cell = s.at(row, col);
            const bool reverse = want.attrs[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] == reverse_attr;
            if (reverse) {
                EXPECT_TRUE((cell.fg == 0 && cell.bg == 7) || cell.reverse) << row << "," << col;
            } else if (cell.ch != " ") {
                EXPECT_TRUE(cell.fg == -1 && cell.bg == -1 && !cell.reverse) << row << "," << col;
            }
        }
    }
    EXPECT_EQ(s.cursor_row, want.cursor_row);
    EXPECT_EQ(s.cursor_col, want.cursor_col);
    EXPECT_EQ(s.cursor_visible, want.cursor_visible);
}

TEST(RemediesE2E, WrongEntryNoticeThenMenuAgain) {
    TmuxSession t(program_path("remedies"));
    e2e::open_menu(t);
    t.send_text("12");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text("P L E A S E  T R Y  A G A I N")) << t.screen().dump();
    TermScreen s = t.screen();
    EXPECT_EQ(s.row(17), "Number ?     >>12");
    EXPECT_EQ(s.row(18), "");
    EXPECT_EQ(s.row(5), " (1)  HYPNOSIS");
    EXPECT_EQ(s.row(22).substr(0, 6), "║   ");
    EXPECT_FALSE(s.cursor_visible);
    t.send_keys({"x"});
    e2e::wait_menu(t);
    EXPECT_EQ(t.screen().row(22), "");
}

TEST(RemediesE2E, SectionAndBack) {
    TmuxSession t(program_path("remedies"));
    e2e::open_menu(t);
    t.send_text("3");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) {
        return s.row(22).find("PRESS ANY KEY TO RETURN TO MENU") != std::string::npos;
    })) << t.screen().dump();
    TermScreen s = t.screen();
    EXPECT_NE(s.row(1).find(" PAGE 1 "), std::string::npos);
    EXPECT_EQ(s.cursor_row, 23);
    t.send_keys({"Enter"});
    e2e::wait_menu(t);
}

// Editing keys as tmux sends them, decoded on the real terminal.
TEST(RemediesE2E, EditingKeysReachTheEntry) {
    struct Case {
        std::vector<std::vector<std::string>> steps;  // send-keys argument lists, or {"-l", text}
        const char* expected_row17;
    };
    const Case cases[] = {
        {{{"-l", "abc"}, {"Home"}, {"-l", "X"}}, "Number ?     >>Xbc"},
        {{{"-l", "abc"}, {"Left"}, {"Left"}, {"IC"}, {"-l", "Z"}}, "Number ?     >>aZbc"},
        {{{"-l", "one two"}, {"C-Left"}, {"-l", "X"}}, "Number ?     >>one Xwo"},
        {{{"-l", "abcd"}, {"Home"}, {"DC"}, {"End"}, {"BSpace"}}, "Number ?     >>bc"},
        {{{"-l", "abcd"}, {"Home"}, {"Right"}, {"C-End"}}, "Number ?     >>a"},
        {{{"-l", "a"}, {"F1"}, {"Tab"}, {"-l", "b"}}, "Number ?     >>a       b"},
    };
    for (const Case& c : cases) {
        TmuxSession t(program_path("remedies"));
        e2e::open_menu(t);
        for (const auto& step : c.steps) {
            if (step[0] == "-l") {
                t.send_text(step[1]);
            } else {
                t.send_keys(step);
            }
            // Let the program take each key before the next, as a typist would.
            std::string probe = "#{cursor_x}";
            t.tmux({"display-message", "-p", "-t", "main", probe});
        }
        EXPECT_TRUE(t.wait_for([&](const TermScreen& s) { return s.row(17) == c.expected_row17; }, 10))
            << c.expected_row17 << "\n" << t.screen().dump();
    }
}

TEST(RemediesE2E, LoneEscapeErasesTheEntryAtOnce) {
    TmuxSession t(program_path("remedies"));
    e2e::open_menu(t);
    t.send_text("xyz");
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>xyz"; }));
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>" && s.cursor_col == 16; }))
        << t.screen().dump();
    t.send_text("3");
    t.send_keys({"Enter"});
    EXPECT_TRUE(t.wait_for_text("PRESS ANY KEY TO RETURN TO MENU")) << t.screen().dump();
}

TEST(RemediesE2E, QuitLeavesTheMenuAndRestoresTheTerminal) {
    for (const char* quit : {"q", "Q"}) {
        TempDir dir;
        TmuxSession t(e2e::wrapped(dir, program_path("remedies")));
        e2e::open_menu(t);
        t.send_text(quit);
        t.send_keys({"Enter"});
        ASSERT_TRUE(e2e::wait_done(t, dir))
            << t.screen().dump();
        TermScreen s = t.screen();
        EXPECT_EQ(s.row(3), "                             TREATMENT MENU II") << s.dump();
        EXPECT_EQ(s.row(17), std::string("Number ?     >>") + quit);
        EXPECT_EQ(s.row(18), "");
        EXPECT_EQ(s.row(19), "rc=0") << "the shell continues below the menu";
        EXPECT_TRUE(s.cursor_visible);
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    }
}

TEST(RemediesE2E, BreakAtTheMenuEndsAfterOneKey) {
    for (const char* key : {"C-c", "C-\\"}) {
        TempDir dir;
        TmuxSession t(e2e::wrapped(dir, program_path("remedies")));
        e2e::open_menu(t);
        t.send_text("7");
        t.send_keys({key});
        ASSERT_TRUE(t.wait_for_text("Hit any key to return to system")) << t.screen().dump();
        TermScreen s = t.screen();
        EXPECT_EQ(s.row(17), "Number ?     >>7*Break*");
        EXPECT_EQ(s.row(18), "Hit any key to return to system");
        t.send_keys({"Space"});
        ASSERT_TRUE(e2e::wait_done(t, dir))
            << t.screen().dump();
        EXPECT_TRUE(t.screen().contains("rc=0")) << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    }
}

TEST(RemediesE2E, EndOfPipedInputEndsWithStatus1AndOneLine) {
    TempDir dir;
    // A title key and a wrong entry, then the pipe closes at the menu.
    TmuxSession t("printf ' 9\\r ' | " + program_path("remedies") + " 2> " + dir.file("err") +
                  "; echo \"rc=$?\"; exec cat");
    ASSERT_TRUE(t.wait_for_text("rc=")) << t.screen().dump();
    EXPECT_TRUE(t.screen().contains("rc=1")) << t.screen().dump();
    EXPECT_EQ(e2e::read_file(dir.file("err")), "remedies: input closed\n");
}

}  // namespace
