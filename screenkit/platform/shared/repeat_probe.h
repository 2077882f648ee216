// Asks the terminal whether it repeats a character with ESC [ n b, without
// showing anything: on a row the screen has blank, write one blank, repeat
// it once, and ask for the cursor position. A terminal that repeats answers
// with the column two to the right, one that ignores the repeat with the
// column one to the right. An ASCII blank (space) and, in UTF-8, a
// multi-byte one (U+00A0) are probed apart, since some terminals repeat
// only ASCII; the multi-byte one first, so that the spaces after it leave
// the row as it was. Pure: the back end writes the bytes and feeds the
// answers.
#pragma once

#include <array>

#include "console.h"
#include "renderer.h"
#include "caps_decision.h"

// How long the answers may take before the probe counts as unanswered.
inline constexpr int probe_timeout_ms = 1000;

enum class ProbeKind : int { Ascii = 0, Multibyte = 1 };

struct RepeatProbe {
    int row = 0;       // the terminal row probed; 0 before the probe is sent
    int sent = 0;      // probes written
    int answered = 0;  // answers taken, in the order of the probes
    std::array<ProbeKind, 2> order{ProbeKind::Ascii, ProbeKind::Ascii};
    long long deadline_ms = 0;
    std::array<ProbeOutcome, 2> outcome{ProbeOutcome::NotAsked, ProbeOutcome::NotAsked};  // by ProbeKind

    ProbeOutcome of(ProbeKind kind) const { return outcome[static_cast<std::size_t>(kind)]; }
};

using ProbeBytes = ByteBuffer<96>;

// The column every probe writes at.
inline constexpr int probe_col = 1;

// The last row within the terminal that the model has blank in the normal
// colours, or 0 when there is none (or the terminal is too narrow).
int probe_row(const ScreenModel& model, int term_rows, int term_cols);

// Starts the probe on `row` at time now_ms: the bytes to write, one position
// request per probe (multi-byte when utf8, then ASCII). The cursor is left
// elsewhere and the colours at the default: the renderer must forget its
// state afterwards.
ProbeBytes probe_start(RepeatProbe& probe, int row, bool utf8, long long now_ms);

// Takes one cursor position report. Answers arrive in the order of the
// probes; one that fits neither column counts as no answer.
void probe_take_report(RepeatProbe& probe, int report_row, int report_col);

// Whether answers are still awaited at now_ms; past the deadline the
// missing ones count as no answer.
bool probe_waiting(RepeatProbe& probe, long long now_ms);
