// The STANDARD MEDICAL pages beyond their catalogue rows (page_catalogue_test):
// the colours and the one 71-column row, the numbered entries, the food table
// and the three food lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "page_layout.h"
#include "prompts.h"
#include "screen_text.h"
#include "section_pages.h"

namespace {

// Checks the layout of the pages in standard_medical_pages by drawing them into a ScreenModel and
// reading the cells back, so positions are tested as they appear on screen. Tests address pages,
// rows and columns from 1 and treat a last column of 0 as an empty row. Expected positions are
// written out in small tables in the tests, and several tests also scan the unlisted rows, so that
// stray text or numbering fails too. The food lists share one parameterised test. Each test draws
// its own screens, so none depends on another having run first.
ScreenModel drawn(int number) { return drawn_page(standard_medical_pages, number); }

// Both ends of the range are inclusive, so blank(s, row, 1, 9) covers nine cells.
bool blank(const ScreenModel& s, int row, int from, int to) {
    return cell_range(s, row, from, to).find_first_not_of(' ') == std::string::npos;
}

// Narrows the glyph to a char, which may be signed, so callers cast the result to unsigned char
// before handing it to the character class functions.
char at(const ScreenModel& s, int row, int col) { return static_cast<char>(s.at(row, col).glyph); }

TEST(StandardMedicalPages, BodyTextIsPrintableAsciiWithoutEmphasisAndEndsByRow19) {
    for (const Page& page : standard_medical_pages) {
        EXPECT_LE(last_body_row(page), 19) << "page " << page.number;
        EXPECT_TRUE(runs_are_printable_text(page));
        EXPECT_TRUE(no_run_emphasised(page));
    }
}

TEST(StandardMedicalPages, InNormalColoursAndOnlyPage19Row8ReachesColumn71) {
    for (int number = 1; number <= static_cast<int>(standard_medical_pages.size()); ++number) {
        const ScreenModel s = drawn(number);
        EXPECT_TRUE(in_normal_colours(s, number));
        for (int row = 2; row <= 19; ++row) {
            // The equality works in both directions: page 19 row 8 must reach column 71, and no
            // other row may end there. The upper limit is still needed, because a row ending in
            // column 75 would satisfy the equality on its own.
            const bool widest = number == 19 && row == 8;
            EXPECT_EQ(last_column(s, row) == 71, widest) << "page " << number << " row " << row;
            EXPECT_LE(last_column(s, row), 71) << "page " << number << " row " << row;
        }
    }
}

TEST(StandardMedicalPages, FourFeaturesOnPage3Rows10To13) {
    const ScreenModel s = drawn(3);
    EXPECT_GT(last_column(s, 8), 0);
    for (int i = 1; i <= 4; ++i) {
        // Feature 1 stands on row 10 and feature 4 on row 13. The number, full stop and two blanks
        // fill columns 1 to 4, so the text has to start in column 5.
        const int row = 9 + i;
        EXPECT_EQ(cell_range(s, row, 1, 4), std::to_string(i) + ".  ") << "row " << row;
        EXPECT_NE(at(s, row, 5), ' ') << "row " << row;
    }
}

// The place where a numbered entry opens; rows that merely continue an entry are not listed.
struct DrugEntry {
    int page;
    int row;
    int number;
    const char* name;
};

// Walks the text rows of pages 4 to 7 and sorts them into listed entry rows and continuations. An
// entry moved to another row therefore fails, because its number turns up where a continuation is
// expected.
TEST(StandardMedicalPages, SevenDrugEntriesEachOpenARowWithNumberAndCapitalName) {
    const DrugEntry entries[] = {
        {4, 8, 1, "PROPRANOLOL"},  {5, 7, 2, "TRANQUILIZERS"},         {5, 18, 3, "IMIPRAMINE"},
        {6, 7, 4, "PROMETHAZINE"}, {6, 14, 5, "ERGOTAMINE TARTRATE"}, {7, 3, 6, "ASPIRIN"},
        {7, 11, 7, "ACETAMINOPHEN"},
    };
    for (int page = 4; page <= 7; ++page) {
        const ScreenModel s = drawn(page);
        for (int row = 3; row <= 19; ++row) {
            const bool heading = page == 4 && row == 3;
            // These three rows are indented on purpose and would fail the column 1 check; the
            // tranquilizer test covers them.
            const bool tabbed = page == 5 && row >= 11 && row <= 13;
            if (last_column(s, row) == 0 || heading || tabbed) continue;
            // Entry rows and the rows that continue them all start in column 1.
            EXPECT_EQ(first_column(s, row), 1) << "page " << page << " row " << row;
            const auto entry = std::find_if(std::begin(entries), std::end(entries), [&](const DrugEntry& e) {
                return e.page == page && e.row == row;
            });
            const std::string text = row_trimmed(s, row);
            // A row missing from the table must be running text, so a leading digit means a
            // numbered entry nobody listed.
            if (entry == std::end(entries)) {
                EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text[0])))
                    << "page " << page << " row " << row << ": " << text;
                continue;
            }
            const std::string start = std::to_string(entry->number) + ". " + entry->name;
            EXPECT_EQ(text.substr(0, start.size()), start) << "page " << page << " row " << row;
            // The blank proves that the name ends here and is not the beginning of a longer word.
            // For "6. ASPIRIN", ten characters long, this reads index 10; at() throws if the row
            // stops at the name, which also fails the test.
            EXPECT_EQ(text.at(start.size()), ' ') << "page " << page << " row " << row;
        }
    }
}

TEST(StandardMedicalPages, TranquilizersAreTabbedToColumn10WithTradeAndGenericNames) {
    const ScreenModel s = drawn(5);
    const struct {
        int row;
        int last;
        // The row numbers and last columns tie in with the names: columns 10 to 35 hold 26
        // characters, " (chlordiazepoxide)" takes 19 of them, and 7 are left for the trade name.
        const char* generic;
    } lines[] = {{11, 35, "chlordiazepoxide"}, {12, 27, "lorazepam"}, {13, 26, "diazepam"}};
    for (const auto& line : lines) {
        EXPECT_TRUE(blank(s, line.row, 1, 9)) << "row " << line.row;
        EXPECT_EQ(first_column(s, line.row), 10) << "row " << line.row;
        EXPECT_EQ(last_column(s, line.row), line.last) << "row " << line.row;
        // Index 9 is column 10, so this drops the nine leading blanks that the trimmed row still
        // carries.
        const std::string text = row_trimmed(s, line.row).substr(9);
        const std::string generic = std::string(" (") + line.generic + ")";
        // Must come before the subtractions below, which would wrap round on a shorter text. Being
        // strict, it also leaves at least one letter of trade name, so the capitals check cannot
        // pass on an empty string.
        ASSERT_GT(text.size(), generic.size()) << text;
        EXPECT_EQ(text.substr(text.size() - generic.size()), generic) << text;
        const std::string trade = text.substr(0, text.size() - generic.size());
        EXPECT_TRUE(std::all_of(trade.begin(), trade.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << text;
    }
}

TEST(StandardMedicalPages, Page6Row5EndsInTheQuotedT) {
    const ScreenModel s = drawn(6);
    EXPECT_EQ(cell_range(s, 5, 22, 26), " \"T\".");
    EXPECT_EQ(last_column(s, 5), 26);
    EXPECT_EQ(first_column(s, 5), 1);
}

struct Question {
    int page;
    int row;
    int number;  // 0: a row that continues the question above
};

TEST(StandardMedicalPages, QuestionsAreNumberedWithTheirTextAndContinuationsInColumn5) {
    // Rows in reading order. A question may run over a page break: number 8 opens on page 9 row 19
    // and goes on at page 10 row 3, hence the 0 there.
    const Question rows[] = {
        {8, 19, 1}, {9, 3, 2},  {9, 5, 3},  {9, 6, 0},  {9, 8, 4},   {9, 9, 0},  {9, 10, 0}, {9, 11, 0},
        {9, 13, 5}, {9, 15, 6}, {9, 17, 7}, {9, 19, 8}, {10, 3, 0}, {10, 5, 9},
    };
    for (const Question& q : rows) {
        const ScreenModel s = drawn(q.page);
        // Either form is four cells wide, so a question's text lines up in column 5 on its first
        // row and on its continuations.
        const std::string start = q.number ? std::to_string(q.number) + ".  " : "    ";
        EXPECT_EQ(cell_range(s, q.row, 1, 4), start) << "page " << q.page << " row " << q.row;
        EXPECT_NE(at(s, q.row, 5), ' ') << "page " << q.page << " row " << q.row;
    }
    // Every other text row of these pages is plain text from column 1, and on
    // page 9 there are no others.
    for (int page = 8; page <= 10; ++page) {
        const ScreenModel s = drawn(page);
        for (int row = 3; row <= 19; ++row) {
            const bool listed = std::any_of(std::begin(rows), std::end(rows), [&](const Question& q) {
                return q.page == page && q.row == row;
            });
            if (listed || last_column(s, row) == 0) continue;
            EXPECT_NE(page, 9) << "row " << row;
            EXPECT_EQ(first_column(s, row), 1) << "page " << page << " row " << row;
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(at(s, row, 1))))
                << "page " << page << " row " << row;
        }
    }
}

TEST(StandardMedicalPages, FoodTableColumnsOrderAndLastRow) {
    const ScreenModel s = drawn(11);
    // Above any two-digit figure, so the first row always passes the comparison.
    int previous = 100;
    for (int row = 4; row <= 17; ++row) {
        EXPECT_TRUE(blank(s, row, 1, 21)) << "row " << row;
        EXPECT_NE(at(s, row, 22), ' ') << "row " << row;
        EXPECT_EQ(last_column(s, row), 50) << "row " << row;
        EXPECT_EQ(at(s, row, 50), '%') << "row " << row;
        // The name ends before the figure's column; the padding is spaces.
        std::string name = cell_range(s, row, 22, 47);
        // Column 47 has to stay blank, or the name would run into the figure in columns 48 and 49.
        EXPECT_EQ(name.back(), ' ') << "row " << row;
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(name.find("  "), std::string::npos) << "row " << row;
        const std::string figure = cell_range(s, row, 48, 49);
        // The last row shows a question mark in place of a number, so it leaves the loop before
        // the digit checks and the conversion.
        if (row == 17) {
            EXPECT_EQ(name, "Monosodium glutamate");
            EXPECT_EQ(figure, " ?");
            continue;
        }
        if (row == 4) {
            EXPECT_EQ(name, "Chocolate");
        }
        // Guards the conversion below, which throws on text without a number. A one-digit figure
        // is right-aligned, as in " 7", and std::stoi skips the blank.
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(figure[1]))) << "row " << row;
        ASSERT_TRUE(figure[0] == ' ' || std::isdigit(static_cast<unsigned char>(figure[0]))) << "row " << row;
        EXPECT_NE(figure, " 0");
        EXPECT_NE(figure[0], '0') << "row " << row;
        const int value = std::stoi(figure);
        // Strictly falling: two foods with the same percentage would fail.
        EXPECT_LT(value, previous) << "row " << row;
        previous = value;
    }
    EXPECT_EQ(first_column(s, 19), 1);
}

// One list's expected shape: its rows, the columns where its four fields start, and its totals.
// All rows but the last hold four names, so page 15, with rows 6 to 18, has 12 * 4 + 3 = 51.
struct FoodList {
    int page;
    int first_row;
    int last_row;
    int starts[4];
    int names_on_last_row;
    int names;
    int asterisks;
    int footnote_marks;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FoodList's namespace;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const FoodList& list, std::ostream* os) { *os << "list of page " << list.page; }

class StandardMedicalList : public ::testing::TestWithParam<FoodList> {};

TEST_P(StandardMedicalList, NamesStandInTheirFieldsInAlphabeticalOrderWithTheirMarks) {
    const FoodList& list = GetParam();
    const ScreenModel s = drawn(list.page);
    std::vector<std::string> names;
    int asterisks = 0;
    int footnote_marks = 0;
    for (int row = list.first_row; row <= list.last_row; ++row) {
        const int count = row == list.last_row ? list.names_on_last_row : 4;
        for (int field = 0; field < 4; ++field) {
            const int from = list.starts[field];
            // A field runs up to the cell before the next one: on page 14 the first covers columns
            // 1 to 16. The last extends to the screen edge at column 80.
            const int to = field < 3 ? list.starts[field + 1] - 1 : 80;
            std::string text = cell_range(s, row, from, to);
            if (field >= count) {
                EXPECT_TRUE(blank(s, row, from, to)) << "row " << row << " field " << field;
                continue;
            }
            // The name begins at the field start and is padded with spaces,
            // leaving at least one before the next field.
            EXPECT_NE(text.front(), ' ') << "row " << row << " field " << field;
            if (field < 3) {
                EXPECT_EQ(text.back(), ' ') << "row " << row << " field " << field;
            }
            text.erase(text.find_last_not_of(' ') + 1);
            // Two blanks inside a name suggest that a neighbouring name has slipped into this
            // field.
            EXPECT_EQ(text.find("  "), std::string::npos) << "row " << row << ": " << text;
            // The padding has to be gone by now for the mark to be at the end. Only one mark is
            // removed, so a name carrying both still holds one and fails the check for leftover
            // marks.
            if (text.ends_with("*")) {
                ++asterisks;
                text.pop_back();
            } else if (text.ends_with("(1)")) {
                ++footnote_marks;
                text.erase(text.size() - 3);
            }
            EXPECT_NE(text.back(), ' ') << "mark set apart from its name: " << text;
            EXPECT_EQ(text.find_first_of("*()"), std::string::npos) << text;
            names.push_back(text);
        }
    }
    EXPECT_EQ(static_cast<int>(names.size()), list.names);
    EXPECT_EQ(asterisks, list.asterisks);
    EXPECT_EQ(footnote_marks, list.footnote_marks);
    // Alphabetical regardless of case: a name from a place keeps its capital.
    auto lower = [](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    // Sorting is judged on lower-case copies, since in ASCII every capital sorts before every
    // small letter; the original spellings are kept for the capitals check below.
    std::vector<std::string> folded;
    for (const std::string& name : names) folded.push_back(lower(name));
    EXPECT_TRUE(std::is_sorted(folded.begin(), folded.end()));
    // Comparing neighbours is enough to find duplicates because the names are sorted, and names
    // differing only in case count as the same.
    EXPECT_EQ(std::adjacent_find(folded.begin(), folded.end()), folded.end()) << "a name is listed twice";
    for (const std::string& name : names)
        EXPECT_TRUE(std::none_of(name.begin() + 1, name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << "names are written in lower case but for a capital initial: " << name;
}

// The page number becomes the test name's suffix, so each page may appear only once here.
INSTANTIATE_TEST_SUITE_P(Lists, StandardMedicalList,
                         ::testing::Values(FoodList{14, 11, 14, {1, 17, 37, 54}, 2, 14, 8, 1},
                                           FoodList{15, 6, 18, {1, 18, 40, 57}, 3, 51, 11, 0},
                                           FoodList{16, 6, 16, {1, 20, 38, 55}, 4, 44, 8, 2}),
                         [](const ::testing::TestParamInfo<FoodList>& param_info) {
                             return "Page" + std::to_string(param_info.param.page);
                         });

TEST(StandardMedicalPages, AsteriskExplainedAndFootnotesInPlace) {
    const ScreenModel grains = drawn(14);
    // Joined with a blank so that the explanation may be divided between the two rows.
    const std::string intro = row_trimmed(grains, 8) + " " + row_trimmed(grains, 9);
    EXPECT_NE(intro.find("(*)"), std::string::npos) << intro;
    EXPECT_NE(intro.find("avoid"), std::string::npos) << intro;
    EXPECT_EQ(cell_range(grains, 16, 1, 4), "(1) ");
    EXPECT_NE(at(grains, 16, 5), ' ');
    EXPECT_EQ(first_column(grains, 17), 1);

    const ScreenModel fruits = drawn(15);
    for (int row = 3; row <= 19; ++row)
        EXPECT_EQ(row_trimmed(fruits, row).find("(1)"), std::string::npos) << "row " << row;

    const ScreenModel vegetables = drawn(16);
    // Two blanks follow the mark here but only one on page 14, so the footnote text starts in
    // column 6 instead of 5.
    EXPECT_EQ(cell_range(vegetables, 18, 1, 5), "(1)  ");
    EXPECT_NE(at(vegetables, 18, 6), ' ');
}

TEST(StandardMedicalPages, SevenMeatStatementsOnPage17Rows6To15) {
    const ScreenModel s = drawn(17);
    const int starts[] = {6, 7, 8, 9, 10, 12, 15};  // the fifth takes two rows, the sixth three
    for (int row = 6; row <= 15; ++row) {
        const bool starts_here = std::find(std::begin(starts), std::end(starts), row) != std::end(starts);
        const std::string text = row_trimmed(s, row);
        ASSERT_FALSE(text.empty()) << "row " << row;
        EXPECT_EQ(first_column(s, row), 1) << "row " << row;
        // Also works both ways: a continuation row that happened to begin with a capital would
        // fail.
        EXPECT_EQ(std::isupper(static_cast<unsigned char>(text[0])) != 0, starts_here)
            << "row " << row << ": " << text;
        // A statement ends its last row with a full stop; its other rows run on.
        const bool last_of_statement =
            row == 15 || std::find(std::begin(starts), std::end(starts), row + 1) != std::end(starts);
        // A row is the last of its statement when the next row starts another: row 11 must end in
        // a full stop because 12 is a start, while row 10 must not. Row 15 is named separately as
        // no start follows it.
        EXPECT_EQ(text.back() == '.', last_of_statement) << "row " << row << ": " << text;
    }
}

}  // namespace
