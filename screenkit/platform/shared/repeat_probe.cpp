// The repeat probe's bytes and the reading of its answers.
#include "repeat_probe.h"

namespace {

// The probe writes at probe_col, its repeat at the next column, and the
// cursor ends one further: three columns must exist.
constexpr int probe_width = 3;

constexpr std::string_view ascii_blank = " ";
constexpr std::string_view multibyte_blank = "\xc2\xa0";  // U+00A0, no-break space

bool blank_row(const ScreenModel& model, int row, int cols) {
    for (int col = 1; col <= cols; ++col) {
        const Cell& cell = model.at(row, col);
        if ((cell.glyph != ' ' && cell.glyph != 0) || cell.attr != normal_attr) return false;
    }
    return true;
}

void add_probe(RepeatProbe& probe, ProbeBytes& out, ProbeKind kind) {
    const int row = probe.row;
    const std::string_view blank = kind == ProbeKind::Ascii ? ascii_blank : multibyte_blank;
    probe.order[static_cast<std::size_t>(probe.sent++)] = kind;
    out.add("\x1b[");
    out.add_number(row);
    out.add(';');
    out.add_number(probe_col);
    out.add('H');
    out.add(blank);
    out.add("\x1b[b");   // repeat it once
    out.add("\x1b[6n");  // where is the cursor now?
}

}  // namespace

int probe_row(const ScreenModel& model, int term_rows, int term_cols) {
    const int cols = term_cols < screen_cols ? term_cols : screen_cols;
    if (cols < probe_width) return 0;
    const int rows = term_rows < screen_rows ? term_rows : screen_rows;
    for (int row = rows; row >= 1; --row)
        if (blank_row(model, row, cols)) return row;
    return 0;
}

ProbeBytes probe_start(RepeatProbe& probe, int row, bool utf8, long long now_ms) {
    ProbeBytes out;
    probe = RepeatProbe{};
    probe.row = row;
    probe.deadline_ms = now_ms + probe_timeout_ms;
    out.add("\x1b[m");  // the blanks in the default colours, as the model has them
    if (utf8) add_probe(probe, out, ProbeKind::Multibyte);
    add_probe(probe, out, ProbeKind::Ascii);
    // The space wrote over the first cell and, if repeated, the second; the
    // rest of the row, where a repeated multi-byte blank may be, is erased.
    out.add("\x1b[K");
    return out;
}

void probe_take_report(RepeatProbe& probe, int report_row, int report_col) {
    if (probe.answered >= probe.sent) return;  // late or not ours
    ProbeOutcome outcome = ProbeOutcome::NoAnswer;
    if (report_row == probe.row && report_col == probe_col + 2) outcome = ProbeOutcome::Repeats;
    if (report_row == probe.row && report_col == probe_col + 1) outcome = ProbeOutcome::Ignores;
    probe.outcome[static_cast<std::size_t>(probe.order[static_cast<std::size_t>(probe.answered++)])] = outcome;
}

bool probe_waiting(RepeatProbe& probe, long long now_ms) {
    if (probe.answered >= probe.sent) return false;
    if (now_ms < probe.deadline_ms) return true;
    while (probe.answered < probe.sent)
        probe.outcome[static_cast<std::size_t>(probe.order[static_cast<std::size_t>(probe.answered++)])] =
            ProbeOutcome::NoAnswer;
    return false;
}
