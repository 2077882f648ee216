// The summary pages beyond their catalogue rows (page_catalogue_test): the
// openings of the fourteen entries, plain runs without quotes, and the rows
// the layout singles out.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "page_layout.h"
#include "prompts.h"
#include "screen_text.h"
#include "summary_pages.h"

namespace {

ScreenModel drawn(int number) { return drawn_page(summary_pages, number); }

struct Entry {
    int row;
    const char* opening;  // exact, trailing spaces included
};

constexpr std::size_t most_entries_on_a_page = 5;

struct SummaryPage {
    int number;
    // Fixed slots, unused ones on row 0.
    Entry entries[most_entries_on_a_page];
};

const SummaryPage catalogue[] = {
    {1,
     {{6, "1.  ACUPUNCTURE.  "},
      {11, "2.  ALEXANDER TECHNIQUE.  "},
      {17, "3.  ASTROLOGY.  "},
      {19, "4.  CHIROPRACTIC.  "}}},
    {2,
     {{8, "5.  ELECTROCONVULSIVE THERAPY. "},
      {11, "6.  FAITH HEALING.  "},
      {13, "7.  HEALTH TONICS.  "},
      {16, "8.  HERBAL MEDICINES.  "}}},
    {3,
     {{3, "9. HOMEOPATHIC MEDICINE.  "},
      {6, "10. HYPNOSIS.  "},
      {10, "11. INDIRECT HYPNOTIC.  "},
      {14, "12.  KAI'MEN.  "},
      {17, "13.  STANDARD MEDICINE.  "}}},
    {4, {{3, "14.  VITAMINS.  "}}},
};

void PrintTo(const SummaryPage& want, std::ostream* os) { *os << "page " << want.number; }

class SummaryEntries : public ::testing::TestWithParam<SummaryPage> {};

TEST_P(SummaryEntries, PageDrawsOnItsRowsInsideTheFrame) {
    const SummaryPage& want = GetParam();
    const ScreenModel s = drawn(want.number);

    EXPECT_TRUE(in_normal_colours(s, want.number));

    // Every text row starts in column 1, and no quote stands anywhere.
    for (int row = 2; row <= 19; ++row) {
        if (last_column(s, row) > 0) {
            EXPECT_EQ(first_column(s, row), 1) << "row " << row;
        }
        EXPECT_EQ(row_text(s, row).find('"'), std::string::npos)
            << "row " << row << ": " << row_trimmed(s, row);
    }

    // Each entry opens its row with its exact opening and the prose follows at
    // once; no other row starts with a number, so a paragraph that runs on to
    // the next page carries none.
    for (int row = 3; row <= 19; ++row) {
        const std::string text = row_trimmed(s, row);
        const auto entry = std::find_if(std::begin(want.entries), std::end(want.entries),
                                        [&](const Entry& e) { return e.row == row; });
        if (entry == std::end(want.entries)) {
            EXPECT_TRUE(text.empty() || text[0] < '0' || text[0] > '9') << "row " << row << ": " << text;
            continue;
        }
        const std::string opening = entry->opening;
        ASSERT_GT(text.size(), opening.size()) << "row " << row << ": " << text;
        EXPECT_EQ(text.substr(0, opening.size()), opening) << "row " << row;
        EXPECT_NE(text[opening.size()], ' ') << "row " << row << ": " << text;
    }
}

TEST_P(SummaryEntries, RecordHasNoHeadingAndOnePlainRunPerLine) {
    const SummaryPage& want = GetParam();
    const Page& page = summary_pages[static_cast<std::size_t>(want.number - 1)];

    EXPECT_TRUE(no_line_tabbed(page));
    EXPECT_TRUE(no_run_emphasised(page));
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const PageLine& line = page.lines[i];
        const int row = 3 + static_cast<int>(i);
        EXPECT_LE(line.run_list().size(), 1u) << "row " << row;
        for (const TextRun& run : line.run_list()) {
            EXPECT_LE(run.text.size(), 71u) << "row " << row;
            EXPECT_EQ(run.text.find('"'), std::string_view::npos) << "row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, SummaryEntries, ::testing::ValuesIn(catalogue),
                         [](const ::testing::TestParamInfo<SummaryPage>& param_info) {
                             return "Page" + std::to_string(param_info.param.number);
                         });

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
