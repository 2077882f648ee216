// Capability decisions from facts, and the refusals to start.
#include <gtest/gtest.h>

#include <string>

#include "caps_decision.h"

namespace {

TerminalFacts utf8_facts() {
    TerminalFacts f;
    f.utf8_locale = true;
    f.locale_byte.fill(-1);
    return f;
}

TEST(CapsDecision, EachCapabilityFollowsItsFact) {
    struct Case {
        const char* name;
        void (*change)(TerminalFacts&);
        bool rep, rep_utf8, colour, lf_moves_down;
    };
    const Case cases[] = {
        {"nothing proven", [](TerminalFacts&) {}, false, false, true, true},
        {"both blanks repeat",
         [](TerminalFacts& f) { f.repeat_ascii = f.repeat_multibyte = ProbeOutcome::Repeats; }, true, true, true,
         true},
        {"ASCII only repeats",
         [](TerminalFacts& f) {
             f.repeat_ascii = ProbeOutcome::Repeats;
             f.repeat_multibyte = ProbeOutcome::Ignores;
         },
         true, false, true, true},
        {"multi-byte without an ASCII answer",
         [](TerminalFacts& f) {
             f.repeat_ascii = ProbeOutcome::NoAnswer;
             f.repeat_multibyte = ProbeOutcome::Repeats;
         },
         false, false, true, true},
        {"repeat ignored", [](TerminalFacts& f) { f.repeat_ascii = ProbeOutcome::Ignores; }, false, false, true, true},
        {"8-bit locale never repeats multi-byte",
         [](TerminalFacts& f) {
             f.utf8_locale = false;
             f.repeat_ascii = f.repeat_multibyte = ProbeOutcome::Repeats;
         },
         true, false, true, true},
        {"NO_COLOR set", [](TerminalFacts& f) { f.no_color = "1"; }, false, false, false, true},
        {"NO_COLOR empty", [](TerminalFacts& f) { f.no_color = ""; }, false, false, true, true},
        {"tty adds CR to LF", [](TerminalFacts& f) { f.tty_adds_cr = true; }, false, false, true, false},
    };
    for (const Case& c : cases) {
        TerminalFacts f = utf8_facts();
        c.change(f);
        TerminalCaps caps = decide_caps(f);
        EXPECT_EQ(caps.rep, c.rep) << c.name;
        EXPECT_EQ(caps.rep_utf8, c.rep_utf8) << c.name;
        EXPECT_EQ(caps.colour, c.colour) << c.name;
        EXPECT_EQ(caps.lf_moves_down, c.lf_moves_down) << c.name;
    }
}

TEST(CapsDecision, SizeFromTheWindowOrTheScreen) {
    TerminalFacts f = utf8_facts();
    TerminalCaps caps = decide_caps(f);
    EXPECT_EQ(caps.rows, screen_rows);
    EXPECT_EQ(caps.cols, screen_cols);
    f.rows = 30;
    f.cols = 100;
    caps = decide_caps(f);
    EXPECT_EQ(caps.rows, 30);
    EXPECT_EQ(caps.cols, 100);
}

TEST(CapsDecision, EightBitGlyphsNeverUseC1ControlBytes) {
    TerminalFacts f;
    f.utf8_locale = false;
    f.locale_byte.fill(-1);
    f.locale_byte[0x80] = 0xC7;  // Ç in Latin-1
    f.locale_byte[0x9B] = 0xA2;  // ¢
    f.locale_byte[0xC4] = 0x84;  // a code page whose line lands in C1
    f.locale_byte[0xCD] = 0x9F;
    f.locale_byte[0xFF] = 0xA0;  // no-break space
    TerminalCaps caps = decide_caps(f);
    EXPECT_EQ(caps.utf8, false);
    EXPECT_EQ(caps.legacy[0x80], '\xC7');
    EXPECT_EQ(caps.legacy[0x9B], '\xA2');
    EXPECT_EQ(caps.legacy[0xFF], '\xA0');
    EXPECT_EQ(caps.legacy[0xC4], 0) << "drawn as ?";
    EXPECT_EQ(caps.legacy[0xCD], 0);
    EXPECT_EQ(caps.legacy[0xB0], 0) << "no byte in the locale";
    for (int g = 128; g < 256; ++g) {
        auto b = static_cast<unsigned char>(caps.legacy[static_cast<std::size_t>(g)]);
        EXPECT_FALSE(b >= 0x80 && b <= 0x9F) << g;
    }
}

TEST(CapsDecision, StartRefusedWithoutADrawableTerminal) {
    struct Case {
        StartFacts facts;
        StartProblem problem;
    };
    const Case cases[] = {
        {{true, true, true, "xterm-256color"}, StartProblem::None},
        {{true, true, true, "vt100"}, StartProblem::None},
        {{true, true, true, "dumbterm"}, StartProblem::None},
        {{false, true, true, "xterm"}, StartProblem::InputClosed},
        {{true, false, false, "xterm"}, StartProblem::OutputClosed},
        {{false, false, false, "xterm"}, StartProblem::InputClosed},
        {{true, true, false, "xterm"}, StartProblem::OutputNotTerminal},
        {{true, true, false, "dumb"}, StartProblem::OutputNotTerminal},
        {{true, true, true, nullptr}, StartProblem::NoTerminalType},
        {{true, true, true, ""}, StartProblem::NoTerminalType},
        {{true, true, true, "dumb"}, StartProblem::CursorNotAddressable},
        {{true, true, true, "unknown"}, StartProblem::CursorNotAddressable},
        {{true, true, true, "lpr"}, StartProblem::CursorNotAddressable},
        {{true, true, true, "tty33", CursorAddressing::Missing}, StartProblem::CursorNotAddressable},
        {{true, true, true, "vt100", CursorAddressing::Addressable}, StartProblem::None},
        {{true, true, false, "tty33", CursorAddressing::Missing}, StartProblem::OutputNotTerminal},
        // A console without TERM (Windows): only the descriptors are checked.
        {{true, true, true, nullptr, CursorAddressing::Unknown, false}, StartProblem::None},
        {{true, true, false, nullptr, CursorAddressing::Unknown, false}, StartProblem::OutputNotTerminal},
    };
    for (const Case& c : cases) {
        const std::string term = c.facts.term ? c.facts.term : "(unset)";
        EXPECT_EQ(start_problem(c.facts), c.problem) << term << " in " << c.facts.input_open << c.facts.output_open
                                                     << c.facts.output_terminal;
        const std::string text = start_problem_text(c.problem);
        EXPECT_EQ(text.empty(), c.problem == StartProblem::None) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

}  // namespace
