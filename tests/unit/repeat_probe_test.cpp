// The repeat probe: where it writes, what it writes, and how answers read.
#include <gtest/gtest.h>

#include <string>

#include "repeat_probe.h"

namespace {

ScreenModel screen_with_rows(std::initializer_list<int> filled) {
    ScreenModel m;
    for (int row : filled) m.at(row, 40).glyph = 'x';
    return m;
}

TEST(RepeatProbe, ProbesTheLastBlankRowTheTerminalShows) {
    struct Case {
        const char* name;
        ScreenModel model;
        int rows, cols, expected;
    };
    ScreenModel coloured_blank = screen_with_rows({});
    coloured_blank.at(25, 70).attr = reverse_attr;
    ScreenModel emphasis_blank = screen_with_rows({});
    emphasis_blank.at(25, 3).attr = emphasis_attr;  // drawn underlined without colour
    ScreenModel full;
    full.cells.fill(Cell{'x', normal_attr});
    const Case cases[] = {
        {"blank screen", screen_with_rows({}), 25, 80, 25},
        {"bottom rows used", screen_with_rows({25, 24}), 25, 80, 23},
        {"a short terminal", screen_with_rows({}), 20, 80, 20},
        {"content past a narrow terminal's edge", screen_with_rows({20}), 20, 30, 20},
        {"a coloured blank", coloured_blank, 25, 80, 24},
        {"a blank in the emphasis colours", emphasis_blank, 25, 80, 24},
        {"nothing blank", full, 25, 80, 0},
        {"too narrow", screen_with_rows({}), 25, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(probe_row(c.model, c.rows, c.cols), c.expected) << c.name;
}

TEST(RepeatProbe, BytesWriteBlanksRepeatThemAndAskThePosition) {
    RepeatProbe p;
    ProbeBytes utf8 = probe_start(p, 25, true, 1000);
    EXPECT_EQ(std::string(utf8.view()),
              "\x1b[m"
              "\x1b[25;1H\xc2\xa0\x1b[b\x1b[6n"
              "\x1b[25;1H \x1b[b\x1b[6n"
              "\x1b[K");
    EXPECT_EQ(p.sent, 2);
    EXPECT_EQ(p.deadline_ms, 1000 + probe_timeout_ms);
    ProbeBytes ascii = probe_start(p, 7, false, 0);
    EXPECT_EQ(std::string(ascii.view()), "\x1b[m\x1b[7;1H \x1b[b\x1b[6n\x1b[K");
    EXPECT_EQ(p.sent, 1);
}

TEST(RepeatProbe, AnswersReadInOrderAndOnlyWhileDue) {
    struct Report {
        int row, col;
    };
    struct Case {
        const char* name;
        bool utf8;
        std::vector<Report> reports;
        long long at_ms;  // when asked whether answers are still due
        ProbeOutcome ascii, multibyte;
        bool waiting;
    };
    const Case cases[] = {
        {"both repeat", true, {{25, 3}, {25, 3}}, 10, ProbeOutcome::Repeats, ProbeOutcome::Repeats, false},
        {"ASCII only", true, {{25, 2}, {25, 3}}, 10, ProbeOutcome::Repeats, ProbeOutcome::Ignores, false},
        {"neither", true, {{25, 2}, {25, 2}}, 10, ProbeOutcome::Ignores, ProbeOutcome::Ignores, false},
        {"another row", true, {{24, 3}, {25, 3}}, 10, ProbeOutcome::Repeats, ProbeOutcome::NoAnswer, false},
        {"column far off", false, {{25, 9}}, 10, ProbeOutcome::NoAnswer, ProbeOutcome::NotAsked, false},
        {"one answer, still in time", true, {{25, 3}}, 10, ProbeOutcome::NotAsked, ProbeOutcome::Repeats, true},
        {"one answer, then too late", true, {{25, 3}}, probe_timeout_ms, ProbeOutcome::NoAnswer,
         ProbeOutcome::Repeats, false},
        {"no answer in time", false, {}, probe_timeout_ms + 500, ProbeOutcome::NoAnswer, ProbeOutcome::NotAsked,
         false},
        {"extra reports ignored", false, {{25, 3}, {25, 2}}, 10, ProbeOutcome::Repeats, ProbeOutcome::NotAsked,
         false},
    };
    for (const Case& c : cases) {
        RepeatProbe p;
        probe_start(p, 25, c.utf8, 0);
        for (Report r : c.reports) probe_take_report(p, r.row, r.col);
        EXPECT_EQ(probe_waiting(p, c.at_ms), c.waiting) << c.name;
        EXPECT_EQ(p.of(ProbeKind::Ascii), c.ascii) << c.name;
        EXPECT_EQ(p.of(ProbeKind::Multibyte), c.multibyte) << c.name;
    }
}

TEST(RepeatProbe, AnswerAfterTheDeadlineChangesNothing) {
    RepeatProbe p;
    probe_start(p, 25, false, 0);
    EXPECT_FALSE(probe_waiting(p, probe_timeout_ms));
    probe_take_report(p, 25, 3);
    EXPECT_EQ(p.of(ProbeKind::Ascii), ProbeOutcome::NoAnswer);
}

}  // namespace
