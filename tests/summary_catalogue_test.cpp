// The summary pages: each page drawn on the model and checked at its key wait
// against the rows it must occupy, the openings of the fourteen entries, the
// widest line and the frame around it; then the page records themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "chapter_screens.h"
#include "prompts.h"
#include "scripted_io.h"
#include "screen_text.h"
#include "summary_pages.h"

namespace {

constexpr std::uint8_t double_horizontal = 205;

// The screen of one page while it waits for its key.
ScreenModel drawn(int number) {
    ScriptedConsole sc({text_key(' ')});
    show_page(sc.con, summary_pages[static_cast<std::size_t>(number - 1)]);
    return sc.io.waits.at(0);
}

struct Entry {
    int row;
    const char* opening;  // exact, trailing spaces included
};

struct SummaryPage {
    int number;
    int last_text_row;
    std::vector<int> blank_rows;  // rows left blank by empty lines between texts
    int body_end_row;             // row of the body's last line, blank or not
    int widest;
    std::string_view prompt;
    std::vector<Entry> entries;
};

const SummaryPage catalogue[] = {
    {1, 19, {5, 10, 16, 18}, 19, 70, continue_prompt,
     {{6, "1.  ACUPUNCTURE.  "},
      {11, "2.  ALEXANDER TECHNIQUE.  "},
      {17, "3.  ASTROLOGY.  "},
      {19, "4.  CHIROPRACTIC.  "}}},
    {2, 19, {7, 10, 12, 15}, 19, 71, continue_prompt,
     {{8, "5.  ELECTROCONVULSIVE THERAPY. "},
      {11, "6.  FAITH HEALING.  "},
      {13, "7.  HEALTH TONICS.  "},
      {16, "8.  HERBAL MEDICINES.  "}}},
    {3, 19, {5, 9, 13, 16}, 20, 68, continue_prompt,
     {{3, "9. HOMEOPATHIC MEDICINE.  "},
      {6, "10. HYPNOSIS.  "},
      {10, "11. INDIRECT HYPNOTIC.  "},
      {14, "12.  KAI'MEN.  "},
      {17, "13.  STANDARD MEDICINE.  "}}},
    {4, 14, {7, 11}, 14, 68, end_of_chapter_prompt, {{3, "14.  VITAMINS.  "}}},
};

void PrintTo(const SummaryPage& page, std::ostream* os) { *os << "page " << page.number; }

class SummaryCatalogue : public ::testing::TestWithParam<SummaryPage> {};

TEST_P(SummaryCatalogue, PageDrawsOnItsRowsInsideTheFrame) {
    const SummaryPage& want = GetParam();
    const ScreenModel s = drawn(want.number);

    const std::string label = " PAGE " + std::to_string(want.number) + " ";
    EXPECT_EQ(cell_range(s, 1, 33, 40), label);
    for (int col = 1; col <= 70; ++col) {
        if (col >= 33 && col <= 40) continue;
        EXPECT_EQ(s.at(1, col).glyph, double_horizontal) << "row 1 col " << col;
    }

    // Row 2 is left free, the body fills rows 3 to its last text row, and the
    // rows after it down to 19 stay empty.
    int widest = 0;
    for (int row = 2; row <= 19; ++row) {
        const bool blank = std::find(want.blank_rows.begin(), want.blank_rows.end(), row) !=
                           want.blank_rows.end();
        const bool text = row >= 3 && row <= want.last_text_row && !blank;
        EXPECT_EQ(last_column(s, row) > 0, text) << "row " << row << ": " << row_trimmed(s, row);
        if (text) {
            EXPECT_EQ(first_column(s, row), 1) << "row " << row;
        }
        widest = std::max(widest, last_column(s, row));
        for (int col = 1; col <= 80; ++col) {
            const Cell& cell = s.at(row, col);
            EXPECT_TRUE(cell.glyph >= 32 && cell.glyph <= 126) << "row " << row << " col " << col;
            EXPECT_NE(cell.glyph, '"') << "row " << row << " col " << col;
            EXPECT_EQ(cell.attr, normal_attr) << "row " << row << " col " << col;
        }
    }
    EXPECT_EQ(widest, want.widest);

    // Each entry opens its row with its exact opening and the prose follows at
    // once; no other row starts with a number, so a paragraph that runs on to
    // the next page carries none.
    for (int row = 3; row <= 19; ++row) {
        const std::string text = row_trimmed(s, row);
        const auto entry = std::find_if(want.entries.begin(), want.entries.end(),
                                        [&](const Entry& e) { return e.row == row; });
        if (entry == want.entries.end()) {
            EXPECT_TRUE(text.empty() || text[0] < '0' || text[0] > '9') << "row " << row << ": " << text;
            continue;
        }
        const std::string opening = entry->opening;
        ASSERT_GT(text.size(), opening.size()) << "row " << row << ": " << text;
        EXPECT_EQ(text.substr(0, opening.size()), opening) << "row " << row;
        EXPECT_NE(text[opening.size()], ' ') << "row " << row << ": " << text;
    }

    // The footer: the full rule on row 20 (page 3's trailing blank line lands
    // there and leaves it whole), the box, the prompt and the cursor below it.
    for (int col = 1; col <= 70; ++col) EXPECT_EQ(s.at(20, col).glyph, double_horizontal) << "col " << col;
    for (int row = 20; row <= 23; ++row) {
        EXPECT_EQ(cell_range(s, row, 71, 80), std::string(10, ' ')) << "row " << row;
    }
    EXPECT_EQ(cell_range(s, 22, 5, 4 + static_cast<int>(want.prompt.size())), want.prompt);
    EXPECT_EQ(last_column(s, 22), 70);
    EXPECT_EQ(row_trimmed(s, 24), "");
    EXPECT_EQ(row_trimmed(s, 25), "");
    EXPECT_EQ(s.row, 23);
    EXPECT_EQ(s.col, 1);
}

TEST_P(SummaryCatalogue, RecordHasNoHeadingAndOnePlainRunPerLine) {
    const SummaryPage& want = GetParam();
    const Page& page = summary_pages[static_cast<std::size_t>(want.number - 1)];
    EXPECT_EQ(page.number, want.number);
    EXPECT_FALSE(page.heading.has_value());
    EXPECT_EQ(page.body_row, 3);
    EXPECT_EQ(page.prompt, want.prompt);

    // The body's lines end on their stated row; a line on row 20 writes nothing.
    EXPECT_EQ(2 + static_cast<int>(page.lines.size()), want.body_end_row);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const PageLine& line = page.lines[i];
        const int row = 3 + static_cast<int>(i);
        EXPECT_EQ(line.tab_column, 0) << "row " << row;
        EXPECT_LE(line.run_count, 1) << "row " << row;
        if (row >= 20) {
            EXPECT_EQ(line.run_count, 0) << "row " << row;
        }
        for (const TextRun& run : line.run_list()) {
            EXPECT_FALSE(run.emphasis) << "row " << row;
            EXPECT_FALSE(run.text.empty()) << "row " << row << ": a blank row has no runs";
            EXPECT_LE(run.text.size(), 71u) << "row " << row;
            for (char c : run.text) {
                EXPECT_TRUE(c >= 32 && c <= 126) << "row " << row;
                EXPECT_NE(c, '"') << "row " << row;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, SummaryCatalogue, ::testing::ValuesIn(catalogue),
                         [](const ::testing::TestParamInfo<SummaryPage>& param_info) {
                             return "Page" + std::to_string(param_info.param.number);
                         });

TEST(SummaryPages, FourPagesWithTheEndOfChapterPromptLast) {
    ASSERT_EQ(summary_pages.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(summary_pages[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(summary_pages[i].prompt, i < 3 ? continue_prompt : end_of_chapter_prompt);
    }
}

TEST(SummaryPages, SpecialRowsOfTheLayout) {
    // Page 1 opens with a sentence whose second row is a single word.
    const ScreenModel p1 = drawn(1);
    EXPECT_GT(last_column(p1, 3), 0);
    EXPECT_EQ(row_trimmed(p1, 4).find(' '), std::string::npos) << row_trimmed(p1, 4);

    // Page 2, row 13 is its one line past the frame's right edge, in column 71.
    const ScreenModel p2 = drawn(2);
    for (int row = 2; row <= 19; ++row) {
        EXPECT_EQ(last_column(p2, row) == 71, row == 13) << "row " << row;
    }

    // Page 4 leaves rows 15 to 19 empty above the footer rule.
    const ScreenModel p4 = drawn(4);
    for (int row = 15; row <= 19; ++row) EXPECT_EQ(row_text(p4, row), std::string(80, ' ')) << "row " << row;
}

}  // namespace
