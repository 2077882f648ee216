// Diff renderer: row by row, the span finder picks the changed cells and the
// emitter sends them, after the shortest way to reach each span: a cursor
// move, or the few unchanged cells before it re-sent. A large change is then
// weighed against clearing the screen and drawing it anew.
#include "renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "redraw_estimate.h"
#include "row_changes.h"

// Rows are compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

namespace {

std::size_t index_of(int row, int col) { return static_cast<std::size_t>((row - 1) * screen_cols + (col - 1)); }

struct Pass {
    const TerminalCaps& caps;
    FrontBuffer& front;
    const ScreenModel& model;
    Emitter emit;
    const bool cell_by_cell;
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);

    const Cell* wanted(int row, int col) const { return &model.cells[index_of(row, col)]; }
    Cell* shown(int row, int col) { return &front.cells[index_of(row, col)]; }
    const CursorPlace& cursor() const { return front.state.cursor; }

    // Bytes of re-sending the cells of `row` from `from` up to `col`, or -1
    // when one of them needs another style or character set.
    int resend_cost(int row, int from, int col) const {
        const TerminalState& at = front.state;
        if (!at.style_known) return -1;
        int cost = 0;
        for (int c = from; c < col; ++c) {
            const Cell& cell = *wanted(row, c);
            const Glyph& glyph = emit.looks.glyphs[cell.glyph];
            if (emit.looks.styles[cell.attr] != at.style) return -1;
            if (glyph.set != CharSet::Either && glyph.set != at.char_set) return -1;
            cost += glyph.len;
        }
        return cost;
    }

    // Writes the cells from the cursor up to `col` again, as the terminal
    // shows them already.
    void resend(int row, int col) {
        const int from = cursor().col;
        emit_glyphs_as_shown(emit, wanted(row, from), col - from);
    }

    // Gets the cursor to a changed cell: by a cursor move, or by re-sending
    // the few unchanged cells before it, from the cursor or after a move to
    // the start of the row, when that costs less.
    void reach(int row, int col) {
        const bool on_row = cursor().known && cursor().row == row;
        const int gap = col - cursor().col;
        // Any move along the row costs at least ESC [ n C; fewer bytes of
        // re-sent cells settle it without weighing the moves.
        if (on_row && gap > 0 && gap <= max_gap_cells &&
            emit_glyphs_if_shorter(emit, wanted(row, cursor().col), gap, csi_length(gap)))
            return;
        const CursorMove direct = cursor_move(caps, cursor(), row, col);
        if (col > 1 && col - 1 <= max_gap_cells && !(on_row && cursor().col == 1)) {
            const int cost = resend_cost(row, 1, col);
            if (cost >= 0) {
                const CursorMove to_start = cursor_move(caps, cursor(), row, 1);
                if (to_start.len + static_cast<std::size_t>(cost) < direct.len) {
                    emit_move(emit, row, 1, to_start);
                    resend(row, col);
                    return;
                }
            }
        }
        emit_move(emit, row, col, direct);
    }

    // Erases the row from `col` on: from any column past the row's last
    // content, whichever the cursor reaches at least cost. The model has
    // only erased blanks there.
    void erase_tail(int row, int col, int content_end) {
        const CursorPlace& at = cursor();
        const bool cursor_fits = at.known && at.row == row && at.col > content_end && at.col <= col;
        if (!cursor_fits) {
            const CursorMove to_content_end = cursor_move(caps, at, row, content_end + 1);
            const CursorMove to_col = cursor_move(caps, at, row, col);
            if (to_content_end.len < to_col.len) {
                emit_move(emit, row, content_end + 1, to_content_end);
            } else {
                emit_move(emit, row, col, to_col);
            }
        }
        emit_erase_line_tail(emit);
    }

    bool row_unchanged(int row) const {
        return std::memcmp(&front.cells[index_of(row, 1)], wanted(row, 1), static_cast<std::size_t>(cols) * sizeof(Cell)) == 0;
    }

    // Sends the changes of one row; returns how many cells they put right.
    // Then the row shows the model's cells, or cells that look the same:
    // the model's row is taken as what it shows.
    int draw_row(int row) {
        if (!cell_by_cell && row_unchanged(row)) return 0;
        const Cell* line = wanted(row, 1);
        int& floor = front.floors.bytes[static_cast<std::size_t>(row - 1)];
        RowMasks masks;
        if (!cell_by_cell) {
            masks = row_masks(emit.looks, shown(row, 1), line, cols);
            // The masks' content and runs are of the row as wanted, which
            // it shows after this frame.
            floor = row_bytes_at_least(masks, emit.looks, line);
        } else {
            floor = -1;
        }
        const RowChanges changes = cell_by_cell ? find_row_changes(emit.looks, caps, shown(row, 1), line, cols, false)
                                                : find_row_pieces(emit.looks, caps, line, cols, masks);
        for (int i = 0; i < changes.count; ++i) {
            const Span span = changes.spans[static_cast<std::size_t>(i)];
            reach(row, span.first);
            emit_cells(emit, row, span.first, &line[span.first - 1], span.end - span.first);
        }
        if (changes.erase_from > 0) erase_tail(row, changes.erase_from, changes.content_end);
        std::memcpy(shown(row, 1), wanted(row, 1), static_cast<std::size_t>(cols) * sizeof(Cell));
        return changes.changed;
    }

    void clear_screen() {
        // The erase leaves the cursor where it was.
        emit_clear(emit);
        front.cells.fill(erased_cell);
        forget_row_floors(front.floors);
        front.known = true;
    }

    void redraw() {
        clear_screen();
        for (int row = 1; row <= rows; ++row) draw_row(row);
    }

    // The cursor: where the model has it, shown or hidden.
    void place_cursor() {
        emit_cursor_visibility(emit, model.cursor_visible);
        emit_move(emit, std::min(model.row, rows), std::min(model.col, cols));
    }

    // The changes go straight out as they are found. When they turn out
    // large, the same screen drawn on a cleared terminal may cost less: then
    // the diff's bytes are dropped and the terminal state it started from
    // is put back; the diff's cells need no undoing, as the clear replaces
    // them all.
    void run() {
        key_row_floors(front.floors, cols, emit.looks.repeated);
        if (!front.known) {
            redraw();
        } else {
            const TerminalState start = front.state;
            int changed = 0;
            for (int row = 1; row <= rows; ++row) changed += draw_row(row);
            if (prefer_redraw(caps, emit.looks, model, changed, emit.out.len, &front.floors)) {
                front.state = start;
                emit.out.len = 0;
                redraw();
            }
        }
        // Text written between frames (a message, the shell's prompt) must
        // not come out in line drawing.
        if (front.state.char_set == CharSet::LineDrawing)
            emit_char_set(emit, CharSet::Ascii);
        place_cursor();
    }
};

}  // namespace

void renderer_invalidate(Renderer& r) {
    r.front.known = false;
    r.front.state = TerminalState{};
}

void renderer_forget_state(Renderer& r) { r.front.state = TerminalState{}; }

std::string_view render(Renderer& r, const ScreenModel& model) {
    r.out.len = 0;
    update_cell_looks(r.looks, r.caps);
    Pass{r.caps, r.front, model, Emitter{r.caps, r.looks, r.front.state, r.out, r.cell_by_cell}, r.cell_by_cell}.run();
    return r.out.view();
}
