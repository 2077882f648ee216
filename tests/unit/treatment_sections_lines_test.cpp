// The HYPNOSIS, INDIRECT HYPNOTIC, KAI-MEN and VITAMINS pages beyond their
// catalogue rows (page_catalogue_test): the lines that are more than plain
// text, and the one emphasised word.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page_layout.h"
#include "prompts.h"
#include "screen_text.h"
#include "section_pages.h"

namespace {

struct Section {
    const char* name;
    const std::span<const Page>& pages;
    std::size_t count;
};

const Section hypnosis{"Hypnosis", hypnosis_pages, 4};
const Section indirect{"IndirectHypnotic", indirect_hypnotic_pages, 2};
const Section kai_men{"KaiMen", kai_men_pages, 1};
const Section vitamins{"Vitamins", vitamin_pages, 4};

ScreenModel drawn(const Section& section, int number) { return drawn_page(section.pages, number); }

struct ExactText {
    const Section* section;
    int number;
    int row;
    int col;
    std::string_view text;
    int last_col;  // where the row ends
};

TEST(TreatmentSectionPages, QuotedAndNumberedLinesStandAtTheirColumns) {
    const ExactText exact_texts[] = {
        // The song title: 24 characters between quotes in columns 45 and 70.
        {&hypnosis, 1, 14, 44, " \"", 70},
        {&hypnosis, 1, 14, 70, "\"", 70},
        // Numbered steps: number, period, two spaces, text from column 5.
        {&hypnosis, 2, 10, 1, "1.  ", 0},
        {&hypnosis, 2, 12, 1, "2.  ", 0},
        {&hypnosis, 2, 14, 1, "3.  ", 0},
        {&hypnosis, 2, 15, 1, "4.  ", 0},
        {&hypnosis, 2, 18, 1, "5.  ", 0},
        {&hypnosis, 3, 7, 1, "6.  ", 0},
        // The quoted "cold" between a space in column 39 and one in column 46.
        {&hypnosis, 4, 10, 39, " \"cold\" ", 67},
        {&kai_men, 1, 17, 1, "", 71},
        {&kai_men, 1, 18, 1, "", 70},
        // The two-word phrase in quotes in columns 43 and 60, then a two-letter word.
        {&vitamins, 1, 14, 42, " \"", 63},
        {&vitamins, 1, 14, 60, "\" ", 63},
    };
    for (const ExactText& want : exact_texts) {
        const ScreenModel s = drawn(*want.section, want.number);
        const std::string where = std::string(want.section->name) + " page " + std::to_string(want.number) +
                                  " row " + std::to_string(want.row) + ": " + row_trimmed(s, want.row);
        if (!want.text.empty()) {
            EXPECT_EQ(cell_range(s, want.row, want.col, want.col + static_cast<int>(want.text.size()) - 1),
                      want.text)
                << where;
        }
        if (want.last_col > 0) {
            EXPECT_EQ(last_column(s, want.row), want.last_col) << where;
        }
    }

    // The song title itself: 24 characters with no quote inside, text before it from column 1.
    const ScreenModel h1 = drawn(hypnosis, 1);
    const std::string title = cell_range(h1, 14, 46, 69);
    EXPECT_EQ(title.find('"'), std::string::npos) << title;
    EXPECT_NE(title.front(), ' ');
    EXPECT_NE(title.back(), ' ');
    EXPECT_EQ(first_column(h1, 14), 1);

    // The phrase repeats, with a capital, the two words that end the sentence before it.
    const ScreenModel v1 = drawn(vitamins, 1);
    const std::string phrase = cell_range(v1, 14, 44, 59);
    ASSERT_EQ(std::count(phrase.begin(), phrase.end(), ' '), 1) << phrase;
    EXPECT_TRUE(phrase[0] >= 'A' && phrase[0] <= 'Z') << phrase;
    std::string ending = phrase;
    ending[0] = static_cast<char>(ending[0] - 'A' + 'a');
    EXPECT_EQ(cell_range(v1, 14, 41 - static_cast<int>(ending.size()), 40), ending) << row_trimmed(v1, 14);
    EXPECT_NE(std::string(".!?").find(cell_range(v1, 14, 41, 41)), std::string::npos) << row_trimmed(v1, 14);
    const std::string word = cell_range(v1, 14, 62, 63);
    EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << word;

    // Step rows and the rows that continue them: text from column 5, never a
    // number elsewhere in column 1.
    const struct {
        int number;
        std::vector<int> steps;
        std::vector<int> continuations;
    } routines[] = {{2, {10, 12, 14, 15, 18}, {11, 13, 16, 17, 19}}, {3, {7}, {3, 4, 5, 6, 8}}};
    for (const auto& routine : routines) {
        const ScreenModel s = drawn(hypnosis, routine.number);
        for (int row : routine.steps) {
            EXPECT_NE(cell_range(s, row, 5, 5), " ") << "page " << routine.number << " row " << row;
        }
        for (int row : routine.continuations) {
            EXPECT_EQ(first_column(s, row), 5) << "page " << routine.number << " row " << row;
        }
        for (int row = 2; row <= 19; ++row) {
            const bool step = std::find(routine.steps.begin(), routine.steps.end(), row) != routine.steps.end();
            const char first = cell_range(s, row, 1, 1)[0];
            EXPECT_EQ(first >= '0' && first <= '9', step) << "page " << routine.number << " row " << row;
        }
    }
}

TEST(TreatmentSectionPages, OnlyCauseOnVitaminsPage2IsEmphasisedAndTheColoursReturn) {
    // The data: three runs, the middle one alone emphasised.
    const RunList runs = vitamin_pages[1].lines[7].run_list();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0].emphasis);
    EXPECT_EQ(runs[1].text, "cause");
    EXPECT_TRUE(runs[1].emphasis);
    EXPECT_FALSE(runs[2].emphasis);

    // On the screen: exactly row 10, columns 34 to 38 in blue on black.
    const ScreenModel s = drawn(vitamins, 2);
    EXPECT_EQ(cell_range(s, 10, 33, 39), " cause ");
    EXPECT_EQ(last_column(s, 10), 49);
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            const bool emphasised = row == 10 && col >= 34 && col <= 38;
            EXPECT_EQ(s.at(row, col).attr, emphasised ? emphasis_attr : normal_attr)
                << "row " << row << " col " << col;
        }
    }

    // Every other page of these sections, the one after it included, is all in normal colours.
    for (const Section* section : {&hypnosis, &indirect, &kai_men, &vitamins}) {
        for (int number = 1; number <= static_cast<int>(section->count); ++number) {
            if (section == &vitamins && number == 2) continue;
            const Page& page = section->pages[static_cast<std::size_t>(number - 1)];
            EXPECT_TRUE(no_line_tabbed(page)) << section->name;
            EXPECT_TRUE(in_normal_colours(drawn(*section, number), number)) << section->name;
            EXPECT_TRUE(no_run_emphasised(page)) << section->name;
        }
    }
}

}  // namespace
