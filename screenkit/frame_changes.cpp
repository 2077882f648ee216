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
constexpr int gap_move_bytes = 4;  // over unchanged cells: ESC [ n C
constexpr int erase_bytes = 3;     // ESC [ K

bool repeatable(const TerminalCaps& caps, std::uint8_t glyph) {
    return glyph_length(caps, glyph) == 1 ? caps.rep : caps.rep_utf8;
}

// Bytes of a run of `n` equal glyphs of `len` bytes each.
int run_bytes(int n, int len, bool repeats) {
    const int copies = (n - 1) * len;
    return len + (repeats && n > 1 ? std::min(copies, csi_length(n - 1)) : copies);
}

// One row's costs, added up as the scan goes along it.
struct RowCost {
    int drawn_to = 0;       // last column a write reached; 0: none yet
    int pending_blanks = 0;  // bytes of changed erased cells since the last content

    // Cost of getting to `col` from the last write in the row: a move, or
    // re-sending the cells between; changed blanks on the way are written.
    int reach(int col) const {
        if (drawn_to == 0) return row_move_bytes + pending_blanks;
        return std::max(pending_blanks, std::min(col - drawn_to - 1, gap_move_bytes));
    }
};

// Scans one row: where its content lies and what redrawing it costs, and
// with `shown` what differs from the terminal and what sending that costs.
void scan_row(const TerminalCaps& caps, const Cell* line, const Cell* shown, int cols, RowChanges& rc,
              FrameChanges& fc) {
    RowCost diff;
    RowCost redraw;
    int run = 0;  // equal cells up to this one
    for (int col = 1; col <= cols; ++col) {
        const Cell& m = line[col - 1];
        const bool changed = shown && !looks_same(caps, shown[col - 1], m);
        run = col > 1 && looks_same(caps, line[col - 2], m) ? run + 1 : 1;
        const int len = glyph_length(caps, m.glyph);
        const bool repeats = repeatable(caps, m.glyph);
        const int cost = run_bytes(run, len, repeats) - (run > 1 ? run_bytes(run - 1, len, repeats) : 0);
        if (changed) {
            ++fc.changed_cells;
            if (rc.first_changed == 0) rc.first_changed = col;
        }
        if (looks_erased(caps, m)) {
            if (changed) diff.pending_blanks += cost;
            continue;
        }
        if (rc.first_content == 0) rc.first_content = col;
        rc.last_content = col;
        fc.redraw_bytes += redraw.reach(col) + cost;
        redraw.drawn_to = col;
        if (changed) {
            fc.diff_bytes += diff.reach(col) + cost;
            diff.pending_blanks = 0;
            diff.drawn_to = col;
        }
    }
    if (diff.pending_blanks > 0) fc.diff_bytes += (diff.drawn_to == 0 ? row_move_bytes : gap_move_bytes) + erase_bytes;
}

}  // namespace

FrameChanges scan_changes(const TerminalCaps& caps, const FrontBuffer& front, const ScreenModel& model) {
    FrameChanges fc;
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);
    std::array<bool, screen_rows> scanned{};
    for (int row = 1; row <= rows; ++row) {
        const std::size_t start = static_cast<std::size_t>((row - 1) * screen_cols);
        const Cell* line = &model.cells[start];
        const Cell* shown = &front.cells[start];
        // Most rows of most frames are as the terminal shows them.
        if (front.known && std::memcmp(line, shown, static_cast<std::size_t>(cols) * sizeof(Cell)) == 0) continue;
        scan_row(caps, line, front.known ? shown : nullptr, cols, fc.rows[static_cast<std::size_t>(row - 1)], fc);
        scanned[static_cast<std::size_t>(row - 1)] = true;
    }
    fc.redraw_weighed = !front.known || fc.changed_cells >= large_diff_cells;
    if (fc.redraw_weighed) {
        for (int row = 1; row <= rows; ++row) {
            if (scanned[static_cast<std::size_t>(row - 1)]) continue;
            const Cell* line = &model.cells[static_cast<std::size_t>((row - 1) * screen_cols)];
            scan_row(caps, line, nullptr, cols, fc.rows[static_cast<std::size_t>(row - 1)], fc);
        }
        fc.redraw_bytes += clear_bytes;
    }
    return fc;
}

bool prefer_redraw(const FrameChanges& changes) {
    return changes.redraw_weighed && changes.redraw_bytes < changes.diff_bytes;
}
