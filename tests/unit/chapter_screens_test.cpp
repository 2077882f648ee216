// The title screen, the page frame and the drawing of a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chapter_screens.h"
#include "model_utf8.h"
#include "prompts.h"
#include "scripted_io.h"
#include "screen_text.h"
#include "golden_screen.h"

namespace {

// The title screen as shown at its key wait, and the screen after the key.
struct Title {
    ScreenModel shown;
    ScreenModel after;
};

Title draw_title(int chapter, std::string_view subtitle, int column) {
    ScriptedConsole sc({text_key('x')});
    show_title_screen(sc.con, chapter, subtitle, column);
    return {sc.io.waits.at(0), sc.con.screen};
}

// A card's label: "Chapter" and its numeral from column 13 of 37, reversed.
std::string card_label(int chapter) {
    static const char* const numerals[5] = {"I", "II", "III", "IV", "V"};
    std::string text = std::string(12, ' ') + "Chapter " + numerals[chapter - 1];
    return text + std::string(37 - text.size(), ' ');
}

TEST(TitleScreen, EveryCellAsDrawn) {
    EXPECT_TRUE(matches_golden("remedies_title", draw_title(4, " TREATMENT MENU II ", 22).shown));
}

TEST(TitleScreen, Column62ReadsTheRearCardsEdge) {
    Title t = draw_title(4, " TREATMENT MENU II ", 22);
    std::string column;
    for (int row = 1; row <= 11; ++row) column += row_utf8(t.shown, row, 62, 62);
    EXPECT_EQ(column, "┐│╡│││││││┘");
    EXPECT_EQ(t.shown.at(1, 62).attr, normal_attr);
    EXPECT_EQ(t.shown.at(9, 62).attr, normal_attr);
}

TEST(TitleScreen, CardsRotateFromTheProgramsChapter) {
    struct Case {
        int chapter;
        int cards[5];  // chapters on cards 1 (rear) to 5 (front)
    };
    for (Case c : {Case{4, {3, 2, 1, 5, 4}}, Case{5, {4, 3, 2, 1, 5}}, Case{1, {5, 4, 3, 2, 1}}}) {
        Title t = draw_title(c.chapter, "   SUMMARY   ", 25);
        for (int card = 1; card <= 5; ++card) {
            int row = 2 * card;
            int col = 27 - 3 * card;
            EXPECT_EQ(cell_range(t.shown, row, col, col + 36), card_label(c.cards[card - 1]))
                << "chapter " << c.chapter << " card " << card;
            for (int k = 0; k < 37; ++k) EXPECT_EQ(t.shown.at(row, col + k).attr, reverse_attr);
            EXPECT_EQ(t.shown.at(row, col - 1).attr, normal_attr);
            EXPECT_EQ(t.shown.at(row, col + 37).attr, normal_attr);
            EXPECT_EQ(row_utf8(t.shown, row, col - 2, col - 2), "│") << "card edge left of the label";
            EXPECT_EQ(row_utf8(t.shown, row, col + 38, col + 38), "│") << "card edge right of the label";
        }
    }
}

TEST(TitleScreen, SubtitleInReverseVideoAndTheStartBox) {
    for (auto [subtitle, column] : {std::pair<std::string_view, int>{" TREATMENT MENU II ", 22},
                                    std::pair<std::string_view, int>{"   SUMMARY   ", 25}}) {
        Title t = draw_title(4, subtitle, column);
        const int len = static_cast<int>(subtitle.size());
        EXPECT_EQ(cell_range(t.shown, 15, column, column + len - 1), subtitle);
        EXPECT_EQ(column + (len - 1) / 2, 31) << "centred on column 31";
        for (int k = 0; k < len; ++k) EXPECT_EQ(t.shown.at(15, column + k).attr, reverse_attr);
        EXPECT_EQ(t.shown.at(15, column - 1).attr, normal_attr);
        EXPECT_EQ(t.shown.at(15, column + len).attr, normal_attr);

        EXPECT_EQ(row_trimmed(t.shown, 20), "") << "no rule on the title screen";
        EXPECT_EQ(row_utf8(t.shown, 21, 1, 70), "╔" + [] { std::string s; for (int i = 0; i < 68; ++i) s += "═"; return s; }() + "╗");
        EXPECT_EQ(cell_range(t.shown, 22, 5, 64), start_message);
        EXPECT_EQ(t.shown.row, 23);
        EXPECT_EQ(t.shown.col, 1);
        for (const Cell& cell : t.shown.cells)
            if (cell.attr != reverse_attr) {
                EXPECT_EQ(cell.attr, normal_attr);
            }
        // After the key: cleared, cursor home, normal colours.
        for (const Cell& cell : t.after.cells) EXPECT_EQ(cell, (Cell{' ', normal_attr}));
        EXPECT_EQ(t.after.row, 1);
        EXPECT_EQ(t.after.col, 1);
        EXPECT_EQ(t.after.attr(), normal_attr);
    }
}

std::string rule(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "═";
    return s;
}

TEST(PageFrame, HeaderLabelsOneAndTwoDigitPages) {
    for (int number : {1, 9, 10, 19}) {
        ScriptedConsole sc;
        put_text(sc.con, "old");
        draw_page_header(sc.con, number);
        std::string label = " PAGE " + std::to_string(number) + " ";
        int len = static_cast<int>(label.size());
        EXPECT_EQ(row_utf8(sc.con.screen, 1, 1, 32), rule(32));
        EXPECT_EQ(cell_range(sc.con.screen, 1, 33, 32 + len), label);
        EXPECT_EQ(row_utf8(sc.con.screen, 1, 33 + len, 70), rule(70 - 32 - len));
        EXPECT_EQ(sc.con.screen.at(1, 71).glyph, ' ');
        EXPECT_EQ(sc.con.screen.row, 2);
        EXPECT_EQ(sc.con.screen.col, 1);
        for (int r = 2; r <= 25; ++r) EXPECT_EQ(row_trimmed(sc.con.screen, r), "");
    }
}

TEST(PageFrame, FooterDrawsOverTheScreenAndBeepsBeforeTheMessage) {
    ScriptedConsole sc;
    for (int r = 1; r <= 23; ++r) {
        locate(sc.con, r, 1);
        put_text(sc.con, std::string(80, 'x'));
    }
    draw_footer_box(sc.con, true, true, retry_message);
    const ScreenModel& s = sc.con.screen;
    for (int r = 1; r <= 19; ++r) EXPECT_EQ(row_text(s, r), std::string(80, 'x')) << "row " << r;
    EXPECT_EQ(row_utf8(s, 20, 1, 70), rule(70));
    EXPECT_EQ(row_utf8(s, 21, 1, 70), "╔" + rule(68) + "╗");
    EXPECT_EQ(row_utf8(s, 22, 1, 4), "║   ");
    EXPECT_EQ(cell_range(s, 22, 5, 33), retry_message);
    EXPECT_EQ(cell_range(s, 22, 34, 69), std::string(36, ' '));
    EXPECT_EQ(row_utf8(s, 22, 70, 70), "║");
    EXPECT_EQ(row_utf8(s, 23, 1, 70), "╚" + rule(68) + "╝");
    for (int r = 20; r <= 23; ++r) EXPECT_EQ(cell_range(s, r, 71, 80), std::string(10, 'x')) << "row " << r;
    EXPECT_EQ(s.row, 23);
    EXPECT_EQ(s.col, 1);
    ASSERT_EQ(sc.io.bells.size(), 1u);
    EXPECT_EQ(row_utf8(sc.io.bells[0], 23, 1, 70), "╚" + rule(68) + "╝") << "box drawn before the bell";
    EXPECT_EQ(cell_range(sc.io.bells[0], 22, 5, 33), std::string(29, ' ')) << "message written after the bell";
    EXPECT_TRUE(sc.io.waits.empty()) << "the footer does not wait";
}

TEST(PageFrame, FooterWithoutRuleLeavesRow20) {
    ScriptedConsole sc;
    locate(sc.con, 20, 1);
    put_text(sc.con, "keep");
    draw_footer_box(sc.con, false, false, "hello");
    EXPECT_EQ(row_trimmed(sc.con.screen, 20), "keep");
    EXPECT_TRUE(sc.io.bells.empty());
}

constexpr PageLine sample_lines[] = {
    blank_line(),
    text_line("Plain text."),
    tabbed_line(10, "Tabbed."),
    emphasis_line("A cause here.", "cause"),
    text_line("Quote \"T\"."),
    text_line("12345678901234567890123456789012345678901234567890123456789012345678901"),
};

TEST(ShowPage, HeadingBodyTabsEmphasisAndTheFooterWait) {
    const Page page{7, Heading{"HEADING", 3, 31}, 3, sample_lines, continue_prompt};
    ScriptedConsole sc({text_key(' ')});
    show_page(sc.con, page);
    ASSERT_EQ(sc.io.waits.size(), 1u);
    const ScreenModel& s = sc.io.waits[0];
    EXPECT_EQ(cell_range(s, 1, 33, 40), " PAGE 7 ");
    EXPECT_EQ(row_trimmed(s, 2), "");
    EXPECT_EQ(row_trimmed(s, 3), std::string(30, ' ') + "HEADING");
    EXPECT_EQ(row_trimmed(s, 4), "");
    EXPECT_EQ(row_trimmed(s, 5), "Plain text.");
    EXPECT_EQ(row_trimmed(s, 6), std::string(9, ' ') + "Tabbed.");
    EXPECT_EQ(row_trimmed(s, 7), "A cause here.");
    EXPECT_EQ(row_trimmed(s, 8), "Quote \"T\".");
    EXPECT_EQ(last_column(s, 9), 71) << "a 71-character line does not wrap";
    EXPECT_EQ(row_trimmed(s, 10), "");
    for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(s.at(7, col).attr, col >= 3 && col <= 7 ? emphasis_attr : normal_attr) << "column " << col;
    EXPECT_EQ(cell_range(s, 22, 5, 29), continue_prompt);
    EXPECT_EQ(s.row, 23);
    EXPECT_EQ(s.col, 1);
    for (const Cell& cell : sc.con.screen.cells) EXPECT_EQ(cell, (Cell{' ', normal_attr}));
    EXPECT_EQ(sc.con.screen.row, 1);
}

TEST(ShowPage, BodyRowTwoFollowsTheHeaderAndRowThreeIsPositioned) {
    for (int body_row : {2, 3}) {
        const Page page{1, std::nullopt, body_row, std::span<const PageLine>(sample_lines).subspan(1, 1), return_prompt};
        ScriptedConsole sc({text_key(' ')});
        show_page(sc.con, page);
        EXPECT_EQ(row_trimmed(sc.io.waits[0], body_row), "Plain text.") << "body_row " << body_row;
        EXPECT_EQ(cell_range(sc.io.waits[0], 22, 5, 35), return_prompt);
    }
}

TEST(ShowPage, TrailingBlankLineOnRow20LeavesTheFullRule) {
    std::vector<PageLine> lines(17, text_line("text"));
    lines.push_back(blank_line());  // rows 3 to 19 hold text; this one falls on row 20
    const Page page{1, std::nullopt, 3, lines, continue_prompt};
    ScriptedConsole sc({text_key(' ')});
    show_page(sc.con, page);
    EXPECT_EQ(row_trimmed(sc.io.waits[0], 19), "text");
    EXPECT_EQ(row_utf8(sc.io.waits[0], 20, 1, 70), rule(70));
}

}  // namespace
