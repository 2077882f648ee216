// The console's writing rules on the in-memory model.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "scripted_io.h"
#include "screen_text.h"

namespace {

struct Position {
    int row;
    int col;
};

Position cursor(const Console& con) { return {con.screen.row, con.screen.col}; }

struct PutTextCase {
    const char* name;
    int start_col;
    int length;
    Position end;  // starting from row 5
};

void PrintTo(const PutTextCase& c, std::ostream* os) { *os << c.name; }

class PutText : public ::testing::TestWithParam<PutTextCase> {};

TEST_P(PutText, NewLineOnlyWhenTheTextDoesNotFitAndWrapsAtColumn80) {
    const PutTextCase& c = GetParam();
    ScriptedConsole sc;
    locate(sc.con, 5, c.start_col);
    put_text(sc.con, std::string(static_cast<std::size_t>(c.length), 'x'));
    EXPECT_EQ(sc.con.screen.row, c.end.row);
    EXPECT_EQ(sc.con.screen.col, c.end.col);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutText,
    ::testing::Values(PutTextCase{"fills_row_to_col_81", 1, 80, {5, 81}},
                      PutTextCase{"fits_exactly", 5, 76, {5, 81}},
                      PutTextCase{"one_too_long_moves_down_first", 5, 77, {6, 78}},
                      PutTextCase{"from_col_1_wraps", 1, 100, {6, 21}},
                      PutTextCase{"empty_text_stays", 40, 0, {5, 40}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Console, Column81WritesOnTheNextRowAndNewLineMovesOneRow) {
    ScriptedConsole sc;
    locate(sc.con, 3, 1);
    put_text(sc.con, std::string(80, 'a'));
    EXPECT_EQ(sc.con.screen.col, 81);
    put_text(sc.con, "b");
    EXPECT_EQ(sc.con.screen.at(4, 1).glyph, 'b');
    EXPECT_EQ(cursor(sc.con).row, 4);

    locate(sc.con, 7, 1);
    put_line(sc.con, std::string(80, 'c'));
    EXPECT_EQ(cursor(sc.con).row, 8);
    EXPECT_EQ(cursor(sc.con).col, 1);
}

TEST(Console, NewLineFromRows24And25ScrollsRows1To24AndKeepsRow25) {
    for (int from : {24, 25}) {
        ScriptedConsole sc;
        for (int r = 1; r <= 25; ++r) {
            locate(sc.con, r, 1);
            put_text(sc.con, "row " + std::to_string(r));
        }
        set_color(sc.con, 0, 7);
        locate(sc.con, from, 10);
        new_line(sc.con);
        EXPECT_EQ(cursor(sc.con).row, 24) << "from row " << from;
        EXPECT_EQ(cursor(sc.con).col, 1);
        EXPECT_EQ(row_trimmed(sc.con.screen, 1), "row 2");
        EXPECT_EQ(row_trimmed(sc.con.screen, 23), "row 24");
        EXPECT_EQ(row_trimmed(sc.con.screen, 24), "");
        EXPECT_EQ(sc.con.screen.at(24, 1).attr, reverse_attr) << "blanked in the current colours";
        EXPECT_EQ(row_trimmed(sc.con.screen, 25), "row 25");
    }
}

TEST(Console, WritingPastTheEndOfRow24Scrolls) {
    ScriptedConsole sc;
    locate(sc.con, 1, 1);
    put_text(sc.con, "top");
    locate(sc.con, 24, 79);
    put_text(sc.con, "xy");
    put_text(sc.con, "z");
    EXPECT_EQ(row_trimmed(sc.con.screen, 1), "");
    EXPECT_EQ(cell_range(sc.con.screen, 23, 79, 80), "xy");
    EXPECT_EQ(row_trimmed(sc.con.screen, 24), "z");
}

TEST(Console, TextLongerThanTwoRowsKeepsEveryGlyphAndItsColoursThroughAScroll) {
    ScriptedConsole sc;
    std::string text;
    for (int i = 0; i < 200; ++i) text += static_cast<char>('!' + i % 90);
    set_color(sc.con, 14, 1);
    locate(sc.con, 23, 1);
    put_text(sc.con, text);
    // Rows 23 and 24 took 160 glyphs; the rest scrolled the screen up once.
    EXPECT_EQ(row_text(sc.con.screen, 22), text.substr(0, 80));
    EXPECT_EQ(row_text(sc.con.screen, 23), text.substr(80, 80));
    EXPECT_EQ(row_trimmed(sc.con.screen, 24), text.substr(160));
    EXPECT_EQ(cursor(sc.con).row, 24);
    EXPECT_EQ(cursor(sc.con).col, 41);
    for (int col : {1, 40, 80}) EXPECT_EQ(sc.con.screen.at(23, col).attr, 0x1E) << col;
}

struct TabCase {
    int start_col;
    int target;
    Position end;  // starting from row 5
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << "from column " << c.start_col << " to " << c.target;
}

class TabTo : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabTo, WritesSpacesUpToTheColumn) {
    const TabCase& c = GetParam();
    ScriptedConsole sc;
    locate(sc.con, 5, 1);
    put_text(sc.con, std::string(static_cast<std::size_t>(c.start_col - 1), '#'));
    tab_to(sc.con, c.target);
    EXPECT_EQ(cursor(sc.con).row, c.end.row);
    EXPECT_EQ(cursor(sc.con).col, c.end.col);
    for (int col = 1; col < c.end.col; ++col)
        if (c.end.row == 6 || col >= c.start_col) {
            EXPECT_EQ(sc.con.screen.at(c.end.row, col).glyph, ' ');
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, TabTo,
                         ::testing::Values(TabCase{1, 10, {5, 10}}, TabCase{10, 10, {5, 10}},
                                           TabCase{11, 10, {6, 10}}, TabCase{81, 22, {6, 22}}),
                         [](const ::testing::TestParamInfo<TabCase>& param_info) {
                             return "From" + std::to_string(param_info.param.start_col) + "To" +
                                    std::to_string(param_info.param.target);
                         });

TEST(Console, ClearScreenUsesTheCurrentColoursAndHomesTheCursor) {
    ScriptedConsole sc;
    put_text(sc.con, "text");
    set_color(sc.con, 0, 7);
    clear_screen(sc.con);
    EXPECT_EQ(cursor(sc.con).row, 1);
    EXPECT_EQ(cursor(sc.con).col, 1);
    for (const Cell& cell : sc.con.screen.cells) EXPECT_EQ(cell, (Cell{' ', reverse_attr}));
}

TEST(Console, BeepShowsTheScreenAndChangesNothing) {
    ScriptedConsole sc;
    locate(sc.con, 4, 4);
    put_text(sc.con, "x");
    ScreenModel before = sc.con.screen;
    beep(sc.con);
    ASSERT_EQ(sc.io.bells.size(), 1u);
    EXPECT_EQ(sc.io.bells[0].cells, before.cells);
    EXPECT_EQ(sc.con.screen.cells, before.cells);
    EXPECT_EQ(cursor(sc.con).col, 5);
}

TEST(Console, ReadKeyReturnsCharacterCodesAndZeroForOtherKeys) {
    struct Case {
        Key key;
        int code;
    };
    const Case cases[] = {
        {text_key('a'), 97},          {text_key(U'é'), 130},         {plain_key(KeyCode::Enter), 13},
        {plain_key(KeyCode::CtrlC), 3}, {plain_key(KeyCode::Escape), 27}, {plain_key(KeyCode::Left), 0},
        {Key{KeyCode::Function, 1}, 0}, {plain_key(KeyCode::CtrlBreak), 0}, {Key{KeyCode::Control, 1}, 1},
    };
    for (const Case& c : cases) {
        ScriptedConsole sc({c.key});
        EXPECT_EQ(read_key(sc.con), c.code);
        EXPECT_FALSE(sc.io.waits[0].cursor_visible);
    }
}

TEST(Console, KeysTypedAheadAreTakenInOrder) {
    ScriptedConsole sc({text_key('1'), text_key('2'), text_key('3')});
    EXPECT_EQ(read_key(sc.con), '1');
    EXPECT_EQ(read_key(sc.con), '2');
    EXPECT_EQ(read_key(sc.con), '3');
}

}  // namespace
