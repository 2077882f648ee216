// What the terminal can do, decided only from facts the back end has
// established: the locale, the environment's NO_COLOR, the tty's output
// mode, the window size and the terminal's own answers to probes. No
// terminal is recognised by its name, with one exception: a TERM known not
// to move the cursor (a short table, or a terminfo entry without cursor
// addressing) gets the line-by-line console (presentation.h).
// Pure: facts in, decisions out.
#pragma once

#include <array>
#include <cstdint>

#include "reasons.h"
#include "renderer.h"
#include "terminfo_entry.h"

// How the terminal answered one repeat probe.
enum class ProbeOutcome : std::uint8_t {
    NotAsked,  // no probe was sent (or could be answered)
    NoAnswer,  // no usable answer in time
    Repeats,   // the cursor moved two columns: the character was repeated
    Ignores,   // the cursor moved one column: the repeat was ignored
};

struct TerminalFacts {
    bool utf8_locale = false;
    const char* no_color = nullptr;  // the NO_COLOR variable, nullptr when unset
    ProbeOutcome repeat_ascii = ProbeOutcome::NotAsked;
    ProbeOutcome repeat_multibyte = ProbeOutcome::NotAsked;
    bool tty_adds_cr = false;  // the output tty turns LF into CR LF
    int rows = 0;              // the window size; 0 when unknown
    int cols = 0;
    // In an 8-bit locale: the locale's byte for each code page 437 glyph
    // from 128 up, or -1 where it has none.
    std::array<int, 256> locale_byte{};
};

TerminalCaps decide_caps(const TerminalFacts& facts);

struct StartFacts {
    bool input_open = true;
    bool output_open = true;
    bool output_terminal = true;
    const char* term = nullptr;  // the TERM variable, nullptr when unset
    // What TERM's terminfo entry says of cursor addressing, where the
    // platform has such entries.
    CursorAddressing term_cursor = CursorAddressing::Unknown;
    // Whether TERM names the terminal at all: false on a console that has
    // no such variable (Windows), where the TERM checks do not apply.
    bool term_names_terminal = true;
};

StartProblem start_problem(const StartFacts& facts);
