// read_line: every editing key, the echo on the screen, overflow and break.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "line_editor.h"
#include "scripted_io.h"
#include "screen_text.h"

namespace {

const Key enter = plain_key(KeyCode::Enter);
const Key left = plain_key(KeyCode::Left);
const Key right = plain_key(KeyCode::Right);
const Key home = plain_key(KeyCode::Home);
const Key end = plain_key(KeyCode::End);
const Key ins = plain_key(KeyCode::Insert);
const Key del = plain_key(KeyCode::Delete);
const Key bs = plain_key(KeyCode::Backspace);
const Key esc = plain_key(KeyCode::Escape);
const Key tab = plain_key(KeyCode::Tab);
const Key ctrl_left = plain_key(KeyCode::CtrlLeft);
const Key ctrl_right = plain_key(KeyCode::CtrlRight);
const Key ctrl_end = plain_key(KeyCode::CtrlEnd);

std::vector<Key> typed(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(text_key(static_cast<unsigned char>(c)));
    return keys;
}

// Keys as a list of pieces: text to type and single keys.
struct Script {
    std::vector<Key> keys;
    Script& operator<<(const std::string& text) {
        for (const Key& k : typed(text)) keys.push_back(k);
        return *this;
    }
    Script& operator<<(const Key& key) {
        keys.push_back(key);
        return *this;
    }
};

struct EditCase {
    const char* name;
    Script script;  // Enter is added at the end
    std::string expected;
    int beeps = 0;
};

std::vector<EditCase> edit_cases() {
    return {
        {"plain", Script{} << "abc", "abc"},
        {"spaces_kept", Script{} << " 1 ", " 1 "},
        {"overwrite_by_default", Script{} << "abc" << home << "X", "Xbc"},
        {"insert_toggles", Script{} << "abc" << home << ins << "X", "Xabc"},
        {"insert_toggles_back", Script{} << "abc" << home << ins << ins << "X", "Xbc"},
        {"movement_ends_insert", Script{} << "abc" << home << ins << right << "X", "aXc"},
        {"esc_erases_and_ends_insert", Script{} << "ab" << ins << esc << "cd" << home << "X", "Xd"},
        {"ctrl_end_deletes_to_end_and_ends_insert",
         Script{} << "abcd" << home << right << ins << ctrl_end << "X" << left << "Y", "aY"},
        {"backspace", Script{} << "abc" << bs, "ab"},
        {"backspace_in_middle", Script{} << "abc" << left << bs, "ac"},
        {"backspace_at_start_does_nothing", Script{} << "abc" << home << bs, "abc"},
        {"delete", Script{} << "abc" << home << del, "bc"},
        {"delete_at_end_does_nothing", Script{} << "abc" << del, "abc"},
        {"left_right_home_end", Script{} << "abcd" << home << right << right << "X" << end << "Y", "abXdY"},
        {"left_at_start_stays", Script{} << "ab" << home << left << "X", "Xb"},
        {"ctrl_left_by_word", Script{} << "one two three" << ctrl_left << "X", "one two Xhree"},
        {"ctrl_left_twice", Script{} << "one two three" << ctrl_left << ctrl_left << "X", "one Xwo three"},
        {"ctrl_right_by_word", Script{} << "one two three" << home << ctrl_right << "X", "one Xwo three"},
        {"ctrl_right_to_end", Script{} << "one two" << home << ctrl_right << ctrl_right << "X", "one twoX"},
        {"tab_to_multiple_of_8", Script{} << "ab" << tab << "c", "ab      c"},
        {"tab_at_multiple_adds_8", Script{} << tab << "c", "        c"},
        {"function_keys_do_nothing", Script{} << "a" << Key{KeyCode::Function, 1} << "b", "ab"},
        {"other_keys_beep", Script{} << "a" << plain_key(KeyCode::Up) << Key{KeyCode::Control, 1} << "b", "ab", 2},
        {"code_page_437_character", Script{} << text_key(U'é'), "\x82"},
        {"character_without_glyph_beeps", Script{} << text_key(U'中') << "a", "a", 1},
        {"overflow_beeps", Script{} << std::string(256, 'x'), std::string(255, 'x'), 1},
        {"insert_when_full_beeps", Script{} << std::string(255, 'x') << home << ins << "y", std::string(255, 'x'), 1},
        {"overwrite_when_full_works", Script{} << std::string(255, 'x') << home << "y", std::string("y").append(254, 'x')},
        {"tab_overflow_stops", Script{} << std::string(250, 'x') << tab << "z", std::string(250, 'x') + "     ", 2},
    };
}

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, ReturnsTheTextAsEdited) {
    const EditCase& c = GetParam();
    std::vector<Key> keys = c.script.keys;
    keys.push_back(enter);
    ScriptedConsole sc(keys);
    EXPECT_EQ(read_line(sc.con, ">").view(), c.expected);
    EXPECT_EQ(static_cast<int>(sc.io.bells.size()), c.beeps);
    EXPECT_EQ(sc.io.next, keys.size()) << "every key consumed";
}

INSTANTIATE_TEST_SUITE_P(Keys, Editing, ::testing::ValuesIn(edit_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The echo of an entry on the menu's prompt row.
std::string entry_on_screen(const ScreenModel& s, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        int cell = 16 * 1 + (17 - 1) * 80 - 1 + i;  // from row 17, column 16
        out += static_cast<char>(s.cells[static_cast<std::size_t>(cell)].glyph);
    }
    return out;
}

TEST(LineEditor, EchoesAfterThePromptAndEndsOnTheNextRow) {
    struct Case {
        int length;
        int end_row;
    };
    for (Case c : {Case{0, 18}, Case{1, 18}, Case{64, 18}, Case{65, 18}, Case{66, 19}, Case{255, 21}}) {
        std::vector<Key> keys = typed(std::string(static_cast<std::size_t>(c.length), 'k'));
        keys.push_back(enter);
        ScriptedConsole sc(keys);
        locate(sc.con, 17, 1);
        EXPECT_EQ(read_line(sc.con, "Number ?     >>").view().size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(cell_range(sc.con.screen, 17, 1, 15), "Number ?     >>");
        EXPECT_EQ(entry_on_screen(sc.con.screen, c.length), std::string(static_cast<std::size_t>(c.length), 'k'));
        EXPECT_EQ(sc.con.screen.row, c.end_row) << "entry of " << c.length;
        EXPECT_EQ(sc.con.screen.col, 1);
    }
}

TEST(LineEditor, CursorIsShownWhileEditingAndFollowsTheEditPoint) {
    ScriptedConsole sc((Script{} << "abc" << left << enter).keys);
    locate(sc.con, 17, 1);
    read_line(sc.con, "Number ?     >>");
    ASSERT_EQ(sc.io.waits.size(), 5u);
    EXPECT_TRUE(sc.io.waits[0].cursor_visible);
    EXPECT_EQ(sc.io.waits[0].col, 16);
    EXPECT_EQ(sc.io.waits[3].col, 19);
    EXPECT_EQ(sc.io.waits[4].col, 18);
    EXPECT_FALSE(sc.con.screen.cursor_visible);
}

TEST(LineEditor, EditingAcrossRowsRedrawsTheWrappedPart) {
    // 70 characters from column 16 reach row 18; deleting the first pulls
    // the rest back and blanks the old last cell.
    std::string text;
    for (int i = 0; i < 70; ++i) text += static_cast<char>('a' + i % 26);
    ScriptedConsole sc((Script{} << text << home << del << end << left << "Z" << enter).keys);
    locate(sc.con, 17, 1);
    const std::string result(read_line(sc.con, "Number ?     >>").view());
    std::string expected = text.substr(1);
    expected.back() = 'Z';
    EXPECT_EQ(result, expected);
    EXPECT_EQ(row_trimmed(sc.con.screen, 18), expected.substr(65));
    EXPECT_EQ(last_column(sc.con.screen, 18), 4);
}

TEST(LineEditor, EscapeBlanksTheEchoedEntry) {
    ScriptedConsole sc((Script{} << std::string(100, 'w') << esc << "1" << enter).keys);
    locate(sc.con, 17, 1);
    EXPECT_EQ(read_line(sc.con, "Number ?     >>").view(), "1");
    EXPECT_EQ(row_trimmed(sc.con.screen, 17), "Number ?     >>1");
    EXPECT_EQ(row_trimmed(sc.con.screen, 18), "");
}

TEST(LineEditor, BreakWritesTheMessagesWaitsForAKeyAndEndsWithStatus0) {
    for (KeyCode brk : {KeyCode::CtrlC, KeyCode::CtrlBreak}) {
        ScriptedConsole sc((Script{} << "12" << plain_key(brk) << text_key(' ')).keys);
        locate(sc.con, 17, 1);
        try {
            read_line(sc.con, "Number ?     >>");
            ADD_FAILURE() << "read_line returned after a break";
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.status, 0);
        }
        EXPECT_EQ(sc.io.next, 4u) << "one key after the break";
        EXPECT_EQ(row_trimmed(sc.io.ended, 17), "Number ?     >>12*Break*");
        EXPECT_EQ(row_trimmed(sc.io.ended, 18), "Hit any key to return to system");
        EXPECT_EQ(row_trimmed(sc.io.waits.back(), 18), "Hit any key to return to system");
        EXPECT_FALSE(sc.io.waits.back().cursor_visible);
    }
}

TEST(LineEditor, EntryThatWouldPassRow24ScrollsTheScreen) {
    ScriptedConsole sc((Script{} << std::string(100, 'z') << enter).keys);
    locate(sc.con, 1, 1);
    put_text(sc.con, "top line");
    locate(sc.con, 23, 1);
    EXPECT_EQ(read_line(sc.con, "> ").view().size(), 100u);
    EXPECT_EQ(row_trimmed(sc.con.screen, 1), "") << "the screen moved up one row";
    EXPECT_EQ(row_trimmed(sc.con.screen, 22), "> " + std::string(78, 'z'));
    EXPECT_EQ(row_trimmed(sc.con.screen, 23), std::string(22, 'z'));
    EXPECT_EQ(sc.con.screen.row, 24);
}

}  // namespace
