// Diff renderer: one pass finds the changed cells and sends them as it goes:
// the shortest cursor move, colours only when they change, erase-to-end-of-
// line for trailing blanks. A large change is then weighed against clearing
// the screen and drawing it anew.
#include "renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "cell_appearance.h"
#include "cursor_moves.h"
#include "glyph_encoding.h"
#include "redraw_estimate.h"

// Rows are compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

namespace {

// Unchanged cells between the cursor and the next change are re-sent
// instead of moving over them when there are at most this many.
constexpr int max_gap_cells = 4;

constexpr Cell erased_cell{' ', normal_attr};

std::size_t index_of(int row, int col) { return static_cast<std::size_t>((row - 1) * screen_cols + (col - 1)); }

struct Pass {
    const TerminalCaps& caps;
    FrontBuffer& front;
    OutBuffer& out;
    const ScreenModel& model;
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);

    bool same(int row, int col) const { return looks_same(caps, front.cells[index_of(row, col)], model.at(row, col)); }

    void set_style(const TextStyle& style) {
        if (front.state.style_known && front.state.style == style) return;
        add_style_change(out, front.state.style_known ? &front.state.style : nullptr, style);
        front.state.style = style;
        front.state.style_known = true;
    }

    void set_line_set(int set) {
        if (set < 0 || front.state.line_set == set) return;
        out.add(set == 1 ? "\x1b(0" : "\x1b(B");
        front.state.line_set = set;
    }

    CursorMove move_from_cursor(int row, int col) const {
        return cursor_move(caps, front.state.cur_row, front.state.cur_col, row, col);
    }

    void move_to(int row, int col) {
        out.add(move_from_cursor(row, col).view());
        front.state.cur_row = row;
        front.state.cur_col = col;
    }

    // After writing up to the terminal's last column the cursor waits to
    // wrap (or has wrapped): its position is no longer trusted.
    void advance_cursor(int col, int count) {
        const int next = col + count;
        if (next > caps.cols) {
            front.state.cur_row = 0;
        } else {
            front.state.cur_col = next;
        }
    }

    bool can_repeat(const Glyph& glyph) const { return glyph.len == 1 ? caps.rep : caps.rep_utf8; }

    // Bytes of re-sending the cells of `row` from `from` up to `col`, or -1
    // when one of them needs another style or character set.
    int resend_cost(int row, int from, int col) const {
        if (!front.state.style_known) return -1;
        int cost = 0;
        for (int c = from; c < col; ++c) {
            const Cell& cell = model.at(row, c);
            const Glyph glyph = encode_glyph(caps, cell.glyph);
            if (style_for(caps, cell.attr) != front.state.style) return -1;
            if (glyph.line_set >= 0 && glyph.line_set != front.state.line_set) return -1;
            cost += glyph.len;
        }
        return cost;
    }

    // Writes the cells from the cursor up to `col` again, as the terminal
    // shows them already.
    void resend(int row, int col) {
        for (int c = front.state.cur_col; c < col; ++c) {
            out.add(encode_glyph(caps, model.at(row, c).glyph).view());
            front.cells[index_of(row, c)] = model.at(row, c);
        }
        front.state.cur_col = col;
    }

    // Gets the cursor to a changed cell: by a cursor move, or by re-sending
    // the few unchanged cells before it, from the cursor or after a move to
    // the start of the row, when that costs less.
    void reach(int row, int col) {
        const bool on_row = front.state.cur_row == row;
        const int gap = col - front.state.cur_col;
        // Any move along the row costs at least ESC [ n C; fewer bytes of
        // re-sent cells settle it without weighing the moves.
        if (on_row && gap > 0 && gap <= max_gap_cells) {
            const int cost = resend_cost(row, front.state.cur_col, col);
            if (cost >= 0 && cost < csi_length(gap)) {
                resend(row, col);
                return;
            }
        }
        const CursorMove direct = move_from_cursor(row, col);
        if (col > 1 && col - 1 <= max_gap_cells && !(on_row && front.state.cur_col == 1)) {
            const int cost = resend_cost(row, 1, col);
            if (cost >= 0 && move_from_cursor(row, 1).len + static_cast<std::size_t>(cost) < direct.len) {
                move_to(row, 1);
                resend(row, col);
                return;
            }
        }
        out.add(direct.view());
        front.state.cur_row = row;
        front.state.cur_col = col;
    }

    // The glyph `count` times: a repeat sequence where proven and shorter.
    void add_copies(const Glyph& glyph, int count, bool repeats) {
        if (count <= 0) return;
        out.add_short(glyph.bytes, glyph.len);
        const int rest = count - 1;
        if (rest > 0 && repeats && csi_length(rest) < glyph.len * rest) {
            out.add("\x1b[");
            if (rest != 1) out.add_number(rest);
            out.add('b');
        } else {
            for (int k = 0; k < rest; ++k) out.add_short(glyph.bytes, glyph.len);
        }
    }

    // A stretch of plain text, the common case, copied straight from the
    // glyph table: cells that changed, in `attr`, none equal to the next one
    // where a repeat could cover them, in UTF-8, up to `end` and short of
    // the last column. Returns the column after the stretch.
    int copy_text(int row, int c, int end, std::uint8_t attr) {
        end = std::min({end, cols - 1, caps.cols - 1});
        if (c > end || out.len + 4 * static_cast<std::size_t>(end - c + 1) > out.data.size()) return c;
        const Cell* line = &model.cells[index_of(row, 1)] - 1;  // line[c]: column c
        Cell* shown = &front.cells[index_of(row, 1)] - 1;
        const bool repeats = caps.rep || caps.rep_utf8;
        char* const start = out.data.data() + out.len;
        char* o = start;
        for (; c <= end; ++c) {
            const Cell cell = line[c];
            if (cell.attr != attr || (repeats && cell == line[c + 1]) || looks_same(caps, shown[c], cell)) break;
            const Glyph& glyph = glyph_detail::utf8_glyphs[cell.glyph];
            std::memcpy(o, glyph.bytes, sizeof glyph.bytes);
            o += glyph.len;
            shown[c] = cell;
        }
        out.len += static_cast<std::size_t>(o - start);
        return c;
    }

    // Writes the changed cells from (row, col) on that share its style, up
    // to the next unchanged cell or the row's tail of blanks; a run of equal
    // cells as one glyph and a repeat sequence where proven, covering
    // unchanged ones inside the run. Returns the column after the last cell
    // written.
    int write_span(int row, int col, int last_content) {
        const Cell first = model.at(row, col);
        set_style(style_for(caps, first.attr));
        int c = col;
        while (c <= cols) {
            if (caps.utf8) {
                c = copy_text(row, c, last_content, first.attr);
                if (c > cols) break;
            }
            const Cell cell = model.at(row, c);
            if (c > col && (c > last_content || same(row, c) ||
                            (cell.attr != first.attr && style_for(caps, cell.attr) != front.state.style)))
                break;
            const Glyph glyph = encode_glyph(caps, cell.glyph);
            set_line_set(glyph.line_set);
            const bool repeats = can_repeat(glyph);
            int count = 1;
            if (repeats) {
                while (c + count <= cols && model.at(row, c + count) == cell) ++count;
                while (count > 1 && same(row, c + count - 1)) --count;  // no unchanged cells at the end
            }
            // A write into the bottom-right cell would scroll a terminal that
            // wraps at once: autowrap is off for that one cell only.
            if (row == caps.rows && c + count - 1 == caps.cols) {
                add_copies(glyph, count - 1, repeats);
                out.add("\x1b[?7l");
                out.add_short(glyph.bytes, glyph.len);
                out.add("\x1b[?7h");
            } else {
                add_copies(glyph, count, repeats);
            }
            for (int k = 0; k < count; ++k) front.cells[index_of(row, c + k)] = cell;
            c += count;
        }
        advance_cursor(col, c - col);
        return c;
    }

    // The last column whose cell an erase would not leave; 0: none.
    int last_content(int row) const {
        for (int c = cols; c >= 1; --c)
            if (!looks_erased(model.at(row, c))) return c;
        return 0;
    }

    // How many cells from `col` to the end of the row differ.
    int changed_from(int row, int col) const {
        int changed = 0;
        for (int c = col; c <= cols; ++c) changed += same(row, c) ? 0 : 1;
        return changed;
    }

    // Erases the row from `col` on: from any column past the row's last
    // content, whichever the cursor reaches at least cost.
    void erase_tail(int row, int col, int last_content) {
        const FrontBuffer::State& at = front.state;
        const bool cursor_fits = at.cur_row == row && at.cur_col > last_content && at.cur_col <= col;
        if (!cursor_fits) {
            const int start = move_from_cursor(row, last_content + 1).len < move_from_cursor(row, col).len
                                  ? last_content + 1
                                  : col;
            move_to(row, start);
        }
        col = front.state.cur_col;
        if (!front.state.style_known || !same_background(front.state.style, TextStyle{})) set_style(TextStyle{});
        out.add("\x1b[K");
        std::fill(&front.cells[index_of(row, col)], &front.cells[index_of(row, cols)] + 1, erased_cell);
    }

    bool row_unchanged(int row) const {
        const std::size_t start = index_of(row, 1);
        const std::size_t bytes = static_cast<std::size_t>(cols) * sizeof(Cell);
        return std::memcmp(&front.cells[start], &model.cells[start], bytes) == 0;
    }

    // The changed runs of one row; returns how many cells changed. Past the
    // row's last content the model holds only erased blanks: one erase beats
    // writing them when more than one is due, and clears what a wider
    // terminal shows beyond the model.
    int draw_row(int row) {
        int changed = 0;
        int content_end = -1;  // found when first needed
        int col = 1;
        while (col <= cols) {
            if (same(row, col)) {
                ++col;
                continue;
            }
            if (content_end < 0) content_end = last_content(row);
            if (col > content_end) {
                const int tail = changed_from(row, col);
                if (tail > 1 || caps.cols > screen_cols) {
                    erase_tail(row, col, content_end);
                    return changed + tail;
                }
            }
            reach(row, col);
            const int next = write_span(row, col, content_end);
            changed += next - col;
            col = next;
        }
        return changed;
    }

    void clear_screen() {
        if (!front.state.style_known || !same_background(front.state.style, TextStyle{})) set_style(TextStyle{});
        // The erase leaves the cursor where it was.
        out.add("\x1b[2J");
        front.cells.fill(erased_cell);
        front.known = true;
    }

    void redraw() {
        clear_screen();
        for (int row = 1; row <= rows; ++row) draw_row(row);
    }

    // The cursor: where the model has it, shown or hidden.
    void place_cursor() {
        const int show = model.cursor_visible ? 1 : 0;
        if (front.state.cursor_shown != show) {
            out.add(show ? "\x1b[?25h" : "\x1b[?25l");
            front.state.cursor_shown = show;
        }
        move_to(std::min(model.row, rows), std::min(model.col, cols));
    }

    // The changes go straight out as they are found. When they turn out
    // large, the same screen drawn on a cleared terminal may cost less: then
    // the diff's bytes are dropped and the terminal state it started from
    // is put back; the diff's cells need no undoing, as the clear replaces
    // them all.
    void run() {
        if (!front.known) {
            redraw();
        } else {
            const FrontBuffer::State start = front.state;
            int changed = 0;
            for (int row = 1; row <= rows; ++row)
                if (!row_unchanged(row)) changed += draw_row(row);
            if (prefer_redraw(caps, model, changed, out.len)) {
                front.state = start;
                out.len = 0;
                redraw();
            }
        }
        // Text written between frames (a message, the shell's prompt) must
        // not come out in line drawing.
        if (front.state.line_set == 1) set_line_set(0);
        place_cursor();
    }
};

}  // namespace

void renderer_invalidate(Renderer& r) {
    r.front.known = false;
    r.front.state = FrontBuffer::State{};
}

void renderer_forget_state(Renderer& r) { r.front.state = FrontBuffer::State{}; }

std::string_view render(Renderer& r, const ScreenModel& model) {
    r.out.len = 0;
    Pass{r.caps, r.front, r.out, model}.run();
    return r.out.view();
}
