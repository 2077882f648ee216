// Reading the HYPNOSIS, INDIRECT HYPNOTIC, KAI-MEN and VITAMINS sections
// through the real program in tmux: every page with its label and prompt, the
// blue word on the second vitamins page, and the menu after the last page.
#include <gtest/gtest.h>

#include <string>

#include "e2e_helpers.h"

namespace {

const std::string continue_text = "PRESS ANY KEY TO CONTINUE";
const std::string return_text = "PRESS ANY KEY TO RETURN TO MENU";

// Blue in the terminal's colour numbering, which orders red before blue.
constexpr int terminal_blue = 4;

struct SectionRun {
    const char* name;
    const char* code;
    int pages;
    const char* heading;  // on row 3 of page 1
};

// The cells of row 1 from column 33 as far as a one-digit label reaches.
std::string label_cells(const TermScreen& s) {
    std::string out;
    for (int col = 33; col <= 40; ++col) out += s.at(1, col).ch;
    return out;
}

bool shows_page(const TermScreen& s, int number, int count) {
    const std::string& prompt = number < count ? continue_text : return_text;
    return label_cells(s) == " PAGE " + std::to_string(number) + " " &&
           s.row(22).find(prompt) != std::string::npos && s.cursor_row == 23 && s.cursor_col == 1;
}

TEST(TreatmentSectionsE2e, EachSectionShowsItsPagesInOrderAndReturnsToTheMenu) {
    const SectionRun runs[] = {
        {"HYPNOSIS", "1", 4, "HYPNOSIS CURE"},
        {"INDIRECT HYPNOTIC", "2", 2, "INDIRECT HYPNOTIC CURE"},
        {"KAI-MEN", "3", 1, "K'AI MEN (Chinese Yoga) CURE"},
        {"VITAMINS", "5", 4, "VITAMIN CURES"},
    };
    TmuxSession t(program_path("remedies"));
    e2e::open_menu(t);

    for (const SectionRun& run : runs) {
        SCOPED_TRACE(run.name);
        t.send_text(run.code);
        t.send_keys({"Enter"});
        for (int number = 1; number <= run.pages; ++number) {
            ASSERT_TRUE(t.wait_for([&](const TermScreen& s) { return shows_page(s, number, run.pages); }, 30))
                << "page " << number << "\n"
                << t.screen().dump();
            const TermScreen s = t.screen();
            // The other prompt never shows, and the label leaves the rule to run on.
            const std::string& other = number < run.pages ? return_text : continue_text;
            EXPECT_EQ(s.row(22).find(other), std::string::npos) << s.dump();
            EXPECT_EQ(s.at(1, 41).ch, "\u2550") << s.dump();
            if (number == 1) {
                EXPECT_EQ(s.row(3).find(run.heading), s.row(3).find_first_not_of(' ')) << s.dump();
            }
            if (std::string(run.code) == "3") {
                // The one 71-column line stays on its row.
                EXPECT_NE(s.at(17, 71).ch, " ") << s.dump();
                EXPECT_EQ(s.at(17, 72).ch, " ") << s.dump();
                EXPECT_NE(s.row(18).substr(0, 1), " ") << s.dump();
            }
            if (std::string(run.code) == "5") {
                // Blue only under "cause", normal colours on either side of it.
                for (int col = 33; col <= 39; ++col) {
                    const TermCell& cell = s.at(10, col);
                    const bool emphasised = number == 2 && col >= 34 && col <= 38;
                    if (emphasised) {
                        EXPECT_EQ(cell.fg, terminal_blue) << "col " << col << "\n" << s.dump();
                        EXPECT_TRUE(cell.bg == 0 || cell.bg == -1) << "col " << col;
                    } else {
                        EXPECT_EQ(cell.fg, -1) << "page " << number << " col " << col << "\n" << s.dump();
                    }
                    EXPECT_FALSE(cell.reverse);
                }
                if (number == 2) {
                    std::string word;
                    for (int col = 34; col <= 38; ++col) word += s.at(10, col).ch;
                    EXPECT_EQ(word, "cause") << s.dump();
                    EXPECT_EQ(s.at(22, 5).fg, -1) << s.dump();
                }
            }
            t.send_keys({"Space"});
        }
        ASSERT_TRUE(t.wait_for(e2e::menu_waiting, 30)) << t.screen().dump();
        EXPECT_EQ(label_cells(t.screen()), " PAGE 1 ");
    }
}

}  // namespace
