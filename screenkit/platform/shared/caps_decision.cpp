// Capability decisions from established facts.
#include "caps_decision.h"

#include <string_view>

namespace {

// Terminal types without cursor addressing: printing terminals, pipes into
// editors' shell buffers and the catch-all entries.
constexpr std::string_view cursorless_terms[] = {"dumb", "unknown", "glasstty", "lpr", "printer"};

// Glyphs from 128 up are not ASCII, so their byte in an 8-bit locale is
// one of 0x80 to 0xFF; 0x80 to 0x9F are C1 control codes to an 8-bit
// terminal and never sent.
constexpr int first_legacy_glyph = 0x80;
constexpr int last_c1_byte = 0x9F;
constexpr int last_byte = 0xFF;

bool drawable_legacy_byte(int b) { return b > last_c1_byte && b <= last_byte; }

}  // namespace

TerminalCaps decide_caps(const TerminalFacts& facts) {
    TerminalCaps caps;
    caps.rows = facts.rows > 0 ? facts.rows : screen_rows;
    caps.cols = facts.cols > 0 ? facts.cols : screen_cols;
    caps.utf8 = facts.utf8_locale;
    caps.colour = facts.no_color == nullptr || facts.no_color[0] == '\0';
    caps.lf_moves_down = !facts.tty_adds_cr;
    // The repeat sequence only where the terminal showed it repeats; a
    // multi-byte character only where an ASCII one repeats too.
    caps.rep = facts.repeat_ascii == ProbeOutcome::Repeats;
    caps.rep_utf8 = caps.rep && caps.utf8 && facts.repeat_multibyte == ProbeOutcome::Repeats;
    if (!caps.utf8) {
        for (int g = first_legacy_glyph; g <= last_byte; ++g) {
            int b = facts.locale_byte[static_cast<std::size_t>(g)];
            caps.legacy[static_cast<std::size_t>(g)] = drawable_legacy_byte(b) ? static_cast<char>(b) : 0;
        }
    }
    return caps;
}

StartProblem start_problem(const StartFacts& facts) {
    if (!facts.input_open) return StartProblem::InputClosed;
    if (!facts.output_open) return StartProblem::OutputClosed;
    if (!facts.output_terminal) return StartProblem::OutputNotTerminal;
    if (!facts.term_names_terminal) return StartProblem::None;
    if (facts.term == nullptr || facts.term[0] == '\0') return StartProblem::NoTerminalType;
    for (std::string_view name : cursorless_terms)
        if (name == facts.term) return StartProblem::CursorNotAddressable;
    if (facts.term_cursor == CursorAddressing::Missing) return StartProblem::CursorNotAddressable;
    return StartProblem::None;
}
