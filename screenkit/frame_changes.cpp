// The change scan and the clear-or-diff estimate.
#include "frame_changes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "cell_appearance.h"
#include "glyph_encoding.h"
#include "renderer.h"

// Rows are compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

namespace {

// A clear-and-redraw is weighed only when at least a row's worth of cells
// changes: typing and other small changes go straight to the diff.
constexpr int large_diff_cells = screen_cols;

// Estimated bytes of the sequences around the cells.
constexpr int clear_bytes = 4;     // ESC [ 2 J
constexpr int row_move_bytes = 6;  // to the first cell drawn in a row: ESC [ r ; c H
constexpr int gap_move_bytes = 4;  // over unchanged cells: ESC [ n C (or as many re-sent)
constexpr int erase_bytes = 3;     // ESC [ K
constexpr int repeat_start_bytes = 4;  // ESC [ n b

// One row: where its content lies and what drawing it on a cleared row
// costs (each piece of content after a move or, for short gaps, re-sent
// blanks); and with `shown`, what differs from the terminal and what sending
// it costs (the changed content, the changed blanks before it, moves over
// unchanged cells, and an erase for changed blanks at the end).
struct RowScan {
    int redraw_bytes = 0;
    int diff_bytes = 0;
    int changed_cells = 0;
};

// Kept in locals, and without branches on the cells, which follow no
// pattern a branch predictor could learn.
RowScan scan_row(const TerminalCaps& caps, const Cell* line, const Cell* shown, int cols, RowChanges& rc) {
    const bool utf8 = caps.utf8;
    const int rep_ascii = caps.rep;
    const int rep_multi = caps.rep_utf8;
    int redraw_bytes = 0;
    int diff_bytes = 0;
    int changed_cells = 0;
    int first_changed = 0;
    int first_content = 0;
    int last_content = 0;
    Cell prev{0, 0xFF};  // no cell looks like this
    int prev_repeated = 0;
    int content_gap = row_move_bytes;  // blanks since the last content
    int diff_gap = row_move_bytes;     // unchanged cells since the last changed content
    int blanks = 0;                    // changed blanks since then
    for (int col = 1; col <= cols; ++col) {
        const Cell m = line[col - 1];
        // The cell's bytes when drawn: its glyph, or nothing more when it
        // repeats the cell before it and the terminal repeats (the sequence
        // is counted where the run begins).
        const int len = utf8 ? glyph_detail::utf8_glyphs[m.glyph].len : 1;
        const int repeated = (m == prev) & (len == 1 ? rep_ascii : rep_multi);
        const int cost = repeated ? (prev_repeated ? 0 : repeat_start_bytes) : len;
        prev = m;
        prev_repeated = repeated;

        const int content = !looks_erased(m);
        const int changed = shown && shown[col - 1] != m;
        const int changed_content = changed & content;
        changed_cells += changed;
        diff_gap = changed && first_changed == 0 ? row_move_bytes : diff_gap;
        first_changed = changed && first_changed == 0 ? col : first_changed;
        content_gap = content && first_content == 0 ? row_move_bytes : content_gap;
        first_content = content && first_content == 0 ? col : first_content;
        last_content = content ? col : last_content;
        redraw_bytes += content ? std::min(content_gap, row_move_bytes) + cost : 0;
        content_gap = content ? 0 : content_gap + 1;
        diff_bytes += changed_content ? std::max(blanks, std::min(diff_gap, gap_move_bytes)) + cost : 0;
        blanks = changed_content ? 0 : blanks + (changed & !content);
        diff_gap = changed_content ? 0 : diff_gap + !changed;
    }
    if (blanks > 0) diff_bytes += gap_move_bytes + erase_bytes;
    rc.first_changed = first_changed;
    rc.first_content = first_content;
    rc.last_content = last_content;
    return {redraw_bytes, diff_bytes, changed_cells};
}

}  // namespace

FrameChanges scan_changes(const TerminalCaps& caps, const FrontBuffer& front, const ScreenModel& model) {
    FrameChanges fc;
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);
    std::array<int, screen_rows> redraw_bytes{};
    std::array<bool, screen_rows> scanned{};
    for (int row = 1; row <= rows; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        const Cell* line = &model.cells[i * screen_cols];
        const Cell* shown = &front.cells[i * screen_cols];
        // Most rows of most frames are as the terminal shows them.
        if (front.known && std::memcmp(line, shown, static_cast<std::size_t>(cols) * sizeof(Cell)) == 0) continue;
        const RowScan scan = scan_row(caps, line, front.known ? shown : nullptr, cols, fc.rows[i]);
        fc.changed_cells += scan.changed_cells;
        fc.diff_bytes += scan.diff_bytes;
        redraw_bytes[i] = scan.redraw_bytes;
        scanned[i] = true;
    }
    fc.redraw_weighed = !front.known || fc.changed_cells >= large_diff_cells;
    if (!fc.redraw_weighed) return fc;
    fc.redraw_bytes = clear_bytes;
    for (int row = 1; row <= rows; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        if (!scanned[i]) redraw_bytes[i] = scan_row(caps, &model.cells[i * screen_cols], nullptr, cols, fc.rows[i]).redraw_bytes;
        fc.redraw_bytes += redraw_bytes[i];
    }
    return fc;
}

bool prefer_redraw(const FrameChanges& changes) {
    return changes.redraw_weighed && changes.redraw_bytes < changes.diff_bytes;
}
