// The treatment menu: its screen, the exact check of the entry, the retry
// notice, sections and quitting.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "chapter_screens.h"
#include "cp437.h"
#include "golden_screen.h"
#include "model_utf8.h"
#include "prompts.h"
#include "scripted_io.h"
#include "screen_text.h"
#include "treatment_menu.h"

namespace {

const Key enter = plain_key(KeyCode::Enter);

void type(std::vector<Key>& keys, const std::string& text) {
    for (char c : text) keys.push_back(text_key(cp437_unicode[static_cast<unsigned char>(c)]));
    keys.push_back(enter);
}

// Runs the menu on a script; returns true when it returned (the user quit).
bool run_menu(ScriptedConsole& sc) {
    try {
        run_treatment_menu(sc.con);
        return true;
    } catch (const OutOfKeys&) {
        return false;
    }
}

// Rows 1 to 16 as the menu's golden screen has them, every cell in normal
// colours; the rows below change with the entry and the notice.
void expect_menu(const ScreenModel& s) {
    GoldenScreen menu;
    std::string error;
    ASSERT_TRUE(read_golden("remedies_menu", menu, error)) << error;
    for (int row = 1; row <= 16; ++row) {
        std::string shown = row_utf8(s, row);
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, menu.rows[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
    for (const Cell& cell : s.cells) EXPECT_EQ(cell.attr, normal_attr);
}

TEST(TreatmentMenu, DrawsTheMenuAndPromptsOnRow17) {
    ScriptedConsole sc;
    EXPECT_FALSE(run_menu(sc));
    const ScreenModel& s = sc.io.waits.at(0);
    expect_menu(s);
    EXPECT_EQ(row_trimmed(s, 17), "Number ?     >>");
    EXPECT_EQ(s.row, 17);
    EXPECT_EQ(s.col, 16);
    EXPECT_TRUE(s.cursor_visible);
    for (int row = 18; row <= 25; ++row) EXPECT_EQ(row_trimmed(s, row), "");
}

TEST(TreatmentMenu, ItemLinesOfSections3And5EndWithASpace) {
    EXPECT_EQ(treatment_sections[2].item_line, " (3)  KAI-MEN ");
    EXPECT_EQ(treatment_sections[4].item_line, " (5)  VITAMINS ");
}

// An entry as a test name: letters and digits kept, every other byte as its
// hex code.
std::string entry_name(const std::string& entry) {
    if (entry.empty()) return "Empty";
    std::string name = "Entry";
    for (unsigned char c : entry) {
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else {
            const char* hex = "0123456789ABCDEF";
            name += std::string("_x") + hex[c >> 4] + hex[c & 15] + "_";
        }
    }
    return name;
}

class WrongEntry : public ::testing::TestWithParam<std::string> {};

TEST_P(WrongEntry, ShowsTheNoticeWithTheBellThenTheMenuAgain) {
    const std::string& entry = GetParam();
    std::vector<Key> keys;
    type(keys, entry);
    keys.push_back(text_key('z'));  // the key that ends the notice
    ScriptedConsole sc(keys);
    EXPECT_FALSE(run_menu(sc));
    ASSERT_EQ(sc.io.bells.size(), 1u);
    // The wait of the notice is the last but one; then the menu is drawn anew.
    ASSERT_GE(sc.io.waits.size(), 2u);
    const ScreenModel& notice = sc.io.waits[sc.io.waits.size() - 2];
    EXPECT_EQ(cell_range(notice, 22, 5, 33), retry_message);
    EXPECT_EQ(row_text(notice, 17).substr(0, 15 + entry.size()), "Number ?     >>" + entry);
    EXPECT_EQ(row_trimmed(notice, 18), "");
    EXPECT_EQ(row_trimmed(notice, 19), "");
    EXPECT_EQ(notice.row, 23);
    EXPECT_EQ(notice.col, 1);
    EXPECT_EQ(cell_range(sc.io.bells[0], 22, 5, 33), std::string(29, ' ')) << "bell before the message";
    const ScreenModel& again = sc.io.waits.back();
    expect_menu(again);
    EXPECT_EQ(row_trimmed(again, 17), "Number ?     >>") << "the entry line is empty again";
    EXPECT_EQ(row_trimmed(again, 22), "");
}

INSTANTIATE_TEST_SUITE_P(Entries, WrongEntry,
                         ::testing::Values("", " 1", "1 ", "01", "+1", "1.", "0", "6", "12", "QUIT", "quit",
                                           " Q", "q ", "Q ", "Qq", "\x82"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) {
                             return entry_name(param_info.param);
                         });

TEST(TreatmentMenu, NoticeAfterAnEntryPastColumn80LeavesTheRestOfIt) {
    std::vector<Key> keys;
    type(keys, std::string(200, 'e'));
    ScriptedConsole sc(keys);
    EXPECT_FALSE(run_menu(sc));
    const ScreenModel& notice = sc.io.waits.back();
    EXPECT_EQ(row_trimmed(notice, 18), std::string(80, 'e'));
    EXPECT_EQ(row_trimmed(notice, 19), std::string(55, 'e'));
    EXPECT_EQ(cell_range(notice, 22, 5, 33), retry_message);
}

TEST(TreatmentMenu, EachSectionShowsItsPagesInOrderThenTheMenu) {
    for (const TreatmentSection& section : treatment_sections) {
        std::vector<Key> keys;
        type(keys, std::string(section.code));
        for (std::size_t k = 0; k < section.pages.size(); ++k) keys.push_back(text_key(' '));
        ScriptedConsole sc(keys);
        EXPECT_FALSE(run_menu(sc));
        const std::size_t n = section.pages.size();
        ASSERT_EQ(sc.io.waits.size(), 2 + n + 1) << "section " << section.code;
        for (std::size_t k = 0; k < n; ++k) {
            const ScreenModel& page = sc.io.waits[2 + k];
            const std::string label = " PAGE " + std::to_string(k + 1) + " ";
            EXPECT_EQ(cell_range(page, 1, 33, 32 + static_cast<int>(label.size())), label);
            std::string_view prompt = k + 1 < n ? continue_prompt : return_prompt;
            EXPECT_EQ(cell_range(page, 22, 5, 4 + static_cast<int>(prompt.size())), prompt);
            EXPECT_EQ(section.pages[k].number, static_cast<int>(k + 1));
            EXPECT_EQ(section.pages[k].prompt, prompt);
        }
        expect_menu(sc.io.waits.back());
        EXPECT_TRUE(sc.io.bells.empty());
    }
}

TEST(TreatmentMenu, SectionsStartAgainAtPage1) {
    std::vector<Key> keys;
    for (int visit = 0; visit < 2; ++visit) {
        type(keys, "3");
        keys.push_back(text_key(' '));
    }
    ScriptedConsole sc(keys);
    EXPECT_FALSE(run_menu(sc));
    // menu (2 waits), page, menu (2 waits), page, menu
    ASSERT_EQ(sc.io.waits.size(), 7u);
    EXPECT_EQ(cell_range(sc.io.waits[2], 1, 33, 40), " PAGE 1 ");
    EXPECT_EQ(cell_range(sc.io.waits[5], 1, 33, 40), " PAGE 1 ");
    EXPECT_EQ(cell_range(sc.io.waits[5], 22, 5, 35), return_prompt);
}

TEST(TreatmentMenu, QuitLeavesTheMenuWithTheEntryAndTheCursorOnRow19) {
    for (const char* quit : {"Q", "q"}) {
        std::vector<Key> keys;
        type(keys, quit);
        ScriptedConsole sc(keys);
        EXPECT_TRUE(run_menu(sc));
        const ScreenModel& s = sc.con.screen;
        expect_menu(s);
        EXPECT_EQ(row_trimmed(s, 17), std::string("Number ?     >>") + quit);
        EXPECT_EQ(row_trimmed(s, 18), "");
        EXPECT_EQ(row_trimmed(s, 19), "");
        EXPECT_EQ(s.row, 19);
        EXPECT_EQ(s.col, 1);
        EXPECT_TRUE(sc.io.bells.empty());
    }
}

TEST(Remedies, TitleThenMenuThenQuit) {
    std::vector<Key> keys = {text_key(' ')};
    type(keys, "q");
    ScriptedConsole sc(keys);
    run_remedies(sc.con);
    ASSERT_EQ(sc.io.waits.size(), 3u);
    EXPECT_EQ(cell_range(sc.io.waits[0], 10, 12, 48), "            Chapter IV               ");
    EXPECT_EQ(cell_range(sc.io.waits[0], 15, 22, 40), " TREATMENT MENU II ");
    expect_menu(sc.io.waits[1]);
}

}  // namespace
