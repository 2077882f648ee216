// recap on a real terminal: five keys of any kind lead through the title and
// four pages to a cleared screen and the shell.
#include <gtest/gtest.h>

#include <string>

#include "e2e_helpers.h"

namespace {

using e2e::TempDir;

TEST(RecapE2E, FiveKeysOfAnyKindEndOnAClearedScreen) {
    TempDir dir;
    TmuxSession t(e2e::wrapped(dir, program_path("recap"), false));
    ASSERT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << t.screen().dump();
    TermScreen title = t.screen();
    EXPECT_NE(title.row(10).find("Chapter V "), std::string::npos) << title.dump();
    EXPECT_NE(title.row(2).find("Chapter IV"), std::string::npos);
    EXPECT_EQ(title.text(15, 25, 37), "   SUMMARY   ") << title.dump();
    EXPECT_EQ(title.at(15, 25).bg, 7);

    const struct {
        const char* key;
        const char* label;
        const char* prompt;
    } steps[] = {
        {"a", " PAGE 1 ", "PRESS ANY KEY TO CONTINUE"},
        {"Enter", " PAGE 2 ", "PRESS ANY KEY TO CONTINUE"},
        {"Left", " PAGE 3 ", "PRESS ANY KEY TO CONTINUE"},
        {"C-c", " PAGE 4 ", "END OF CHAPTER V (SUMMARY)"},
    };
    for (const auto& step : steps) {
        t.send_keys({step.key});
        ASSERT_TRUE(t.wait_for([&](const TermScreen& s) {
            return s.row(1).find(step.label) != std::string::npos && s.row(22).find(step.prompt) != std::string::npos;
        })) << step.label << "\n" << t.screen().dump();
        EXPECT_EQ(t.screen().cursor_row, 23);
    }
    t.send_keys({"Space"});
    ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
    EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n");
    TermScreen s = t.screen();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.row(row), "") << s.dump();
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
}

}  // namespace
