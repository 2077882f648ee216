// Diff renderer: only changed cells, the shortest cursor move, colours only
// when they change, erase-to-end-of-line for trailing blanks, and a full
// clear only when that costs fewer bytes.
#include "renderer.h"

#include <algorithm>

#include "cp437.h"

namespace {

// The PC palette orders blue, green, cyan, red as 1, 2, 3, 4; ANSI orders
// red, green, yellow, blue as 1, 2, 3, 4.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int index_of(int row, int col) { return (row - 1) * screen_cols + (col - 1); }

// Length of ESC [ n X, where a count of 1 is left out.
std::size_t csi_length(int n) { return n == 1 ? 3 : n >= 100 ? 6 : n >= 10 ? 5 : 4; }

bool is_blank(const Cell& c) { return c.glyph == ' ' || c.glyph == 0; }

// Two cells look the same: same glyph and colours, or both blank on the same background.
bool looks_same(const Cell& a, const Cell& b) {
    if (is_blank(a) && is_blank(b)) return (a.attr & 0x70) == (b.attr & 0x70);
    return a == b;
}

bool default_blank(const Cell& c) { return is_blank(c) && (c.attr & 0x70) == 0; }

// ---- glyphs -------------------------------------------------------------------

// A glyph as the terminal gets it, and the character set it needs.
struct Glyph {
    char bytes[4];
    std::size_t len;
    int line_set;  // -1 when any set will do

    std::string_view view() const { return {bytes, len}; }
};

Glyph encode(const TerminalCaps& caps, std::uint8_t g) {
    Glyph out{{}, 1, -1};
    if (g == 0) g = ' ';
    if (caps.utf8) {
        if (g >= 0x20 && g < 0x7F) {
            out.bytes[0] = static_cast<char>(g);
        } else {
            out.len = encode_utf8(cp437_unicode[g], out.bytes);
        }
        return out;
    }
    if (char line = vt100_line_char(g)) {
        out.line_set = 1;
        out.bytes[0] = line;
        return out;
    }
    out.line_set = 0;
    if (g >= 0x20 && g < 0x7F) {
        out.bytes[0] = static_cast<char>(g);
    } else {
        char b = g >= 0x80 ? caps.legacy[g] : 0;
        out.bytes[0] = b != 0 ? b : '?';
    }
    return out;
}

// ---- one pass of changes ------------------------------------------------------

struct Pass {
    const TerminalCaps& caps;
    FrontBuffer& front;
    OutBuffer& out;

    void set_attr(int attr) {
        if (front.attr == attr) return;
        if (attr == normal_attr) {
            out.add("\x1b[m");
        } else {
            int fg = attr & 0x0F;
            int bg = (attr >> 4) & 0x07;
            out.add("\x1b[");
            out.add_number((fg < 8 ? 30 : 90) + ansi_colour[fg & 7]);
            out.add(';');
            out.add_number(40 + ansi_colour[bg]);
            out.add('m');
        }
        front.attr = attr;
    }

    void set_line_set(int set) {
        if (set < 0 || front.line_set == set) return;
        out.add(set == 1 ? "\x1b(0" : "\x1b(B");
        front.line_set = set;
    }

    using Move = ByteBuffer<32>;

    static void add_csi(Move& m, int n, char final_byte) {
        m.add("\x1b[");
        if (n != 1) m.add_number(n);
        m.add(final_byte);
    }

    // Moves the cursor by the cheapest of the absolute and relative forms.
    void move_to(int row, int col) {
        const int cr = front.cur_row;
        const int cc = front.cur_col;
        if (cr == row && cc == col) return;
        Move absolute;
        absolute.add("\x1b[");
        if (row != 1 || col != 1) absolute.add_number(row);
        if (col != 1) {
            absolute.add(';');
            absolute.add_number(col);
        }
        absolute.add('H');
        Move relative;
        if (cr > 0) {
            int c_from = cc;
            if (row != cr && col == 1 && cc != 1) {
                relative.add('\r');
                c_from = 1;
            }
            if (row > cr && caps.lf_moves_down && row - cr <= 3) {
                for (int k = cr; k < row; ++k) relative.add('\n');
            } else if (row > cr) {
                add_csi(relative, row - cr, 'B');
            } else if (row < cr) {
                add_csi(relative, cr - row, 'A');
            }
            if (col == c_from) {
                // already there
            } else if (col == 1) {
                relative.add('\r');
            } else if (col > c_from) {
                add_csi(relative, col - c_from, 'C');
            } else if (c_from - col <= 3) {
                for (int k = col; k < c_from; ++k) relative.add('\b');
            } else {
                add_csi(relative, c_from - col, 'D');
            }
        }
        out.add(cr > 0 && relative.len < absolute.len ? relative.view() : absolute.view());
        front.cur_row = row;
        front.cur_col = col;
    }

    void advance_cursor(int col, int count) {
        int next = col + count;
        if (next > caps.cols) {
            front.cur_row = 0;  // at the right margin: position no longer trusted
        } else {
            front.cur_col = next;
        }
    }

    bool can_repeat(const Glyph& glyph) const { return glyph.len == 1 ? caps.rep : caps.rep_utf8; }

    // Writes `count` copies of the model cell at (row, col).
    void write_cells(int row, int col, const Cell& cell, const Glyph& glyph, int count) {
        set_attr(cell.attr);
        set_line_set(glyph.line_set);
        out.add(glyph.view());
        const int rest = count - 1;
        if (rest > 0 && can_repeat(glyph) && csi_length(rest) < glyph.len * static_cast<std::size_t>(rest)) {
            out.add("\x1b[");
            if (rest != 1) out.add_number(rest);
            out.add('b');
        } else {
            for (int k = 0; k < rest; ++k) out.add(glyph.view());
        }
        for (int k = 0; k < count; ++k) {
            int i = index_of(row, col + k);
            front.cells[static_cast<std::size_t>(i)] = cell;
            front.known[static_cast<std::size_t>(i)] = true;
        }
        advance_cursor(col, count);
    }

    bool same(const ScreenModel& model, int row, int col) const {
        auto i = static_cast<std::size_t>(index_of(row, col));
        return front.known[i] && looks_same(front.cells[i], model.cells[i]);
    }

    // Re-sending the unchanged cells between the cursor and `col` is cheaper
    // than a cursor move when they are few and in the current colours.
    bool fill_gap(const ScreenModel& model, int row, int col) {
        const int gap = col - front.cur_col;
        if (front.cur_row != row || gap <= 0 || gap > 4 || front.attr < 0) return false;
        Glyph glyphs[4];
        std::size_t cost = 0;
        for (int k = 0; k < gap; ++k) {
            const Cell& cell = model.at(row, front.cur_col + k);
            glyphs[k] = encode(caps, cell.glyph);
            const Cell shown{cell.glyph, static_cast<std::uint8_t>(front.attr)};
            if (!looks_same(cell, shown)) return false;  // another colour
            if (glyphs[k].line_set >= 0 && glyphs[k].line_set != front.line_set) return false;
            cost += glyphs[k].len;
        }
        if (cost >= csi_length(gap)) return false;
        for (int k = 0; k < gap; ++k) out.add(glyphs[k].view());
        front.cur_col = col;
        return true;
    }

    void run(const ScreenModel& model) {
        const int rows = std::min(screen_rows, caps.rows);
        const int cols = std::min(screen_cols, caps.cols);
        for (int row = 1; row <= rows; ++row) {
            // Past this column the model row holds only default blanks.
            int last_content = 0;
            for (int c = cols; c >= 1; --c)
                if (!default_blank(model.at(row, c))) {
                    last_content = c;
                    break;
                }
            int col = 1;
            while (col <= cols) {
                if (same(model, row, col)) {
                    ++col;
                    continue;
                }
                if (col > last_content) {
                    int changed = 0;
                    for (int c = col; c <= cols; ++c) changed += same(model, row, c) ? 0 : 1;
                    if (changed > 1 || caps.cols > screen_cols) {
                        move_to(row, col);
                        set_attr(normal_attr);
                        out.add("\x1b[K");
                        for (int c = col; c <= cols; ++c) {
                            auto i = static_cast<std::size_t>(index_of(row, c));
                            front.cells[i] = Cell{' ', normal_attr};
                            front.known[i] = true;
                        }
                        break;
                    }
                }
                if (!fill_gap(model, row, col)) move_to(row, col);
                const Cell& cell = model.at(row, col);
                const Glyph glyph = encode(caps, cell.glyph);
                // A run of equal cells: all of them where a repeat covers the
                // run anyway, otherwise only those that need writing.
                const bool repeats = can_repeat(glyph);
                int count = 1;
                while (col + count <= cols && model.at(row, col + count) == cell &&
                       (repeats || !same(model, row, col + count)))
                    ++count;
                write_cells(row, col, cell, glyph, count);
                col += count;
            }
        }
        // The cursor: where the model has it, shown or hidden.
        int show = model.cursor_visible ? 1 : 0;
        if (front.cursor_shown != show) {
            out.add(show ? "\x1b[?25h" : "\x1b[?25l");
            front.cursor_shown = show;
        }
        int row = std::min(model.row, rows);
        int col = std::min(model.col, cols);
        move_to(row, col);
    }
};

bool none_known(const FrontBuffer& f) {
    return std::none_of(f.known.begin(), f.known.end(), [](bool k) { return k; });
}

}  // namespace

void renderer_invalidate(Renderer& r) {
    r.front.known.fill(false);
    r.front.cur_row = 0;
    r.front.cur_col = 0;
    r.front.attr = -1;
    r.front.cursor_shown = -1;
    r.front.line_set = -1;
}

void renderer_forget_state(Renderer& r) {
    r.front.cur_row = 0;
    r.front.cur_col = 0;
    r.front.attr = -1;
    r.front.cursor_shown = -1;
    r.front.line_set = -1;
}

std::string_view render(Renderer& r, const ScreenModel& model) {
    // A terminal whose contents are unknown is cleared first.
    const bool unknown = none_known(r.front);
    OutBuffer& diff = r.buffers[0];
    OutBuffer& redraw = r.buffers[1];
    diff.len = 0;
    redraw.len = 0;
    // Changes against what the terminal shows.
    r.trial_front = r.front;
    if (!unknown) Pass{r.caps, r.trial_front, diff}.run(model);
    // The same screen drawn on a cleared terminal.
    r.cleared_front = r.front;
    FrontBuffer& cleared = r.cleared_front;
    if (cleared.attr != normal_attr) redraw.add("\x1b[m");
    if (cleared.line_set != 0 && !r.caps.utf8) redraw.add("\x1b(B");
    redraw.add("\x1b[H\x1b[2J");
    cleared.attr = normal_attr;
    if (!r.caps.utf8) cleared.line_set = 0;
    cleared.cells.fill(Cell{' ', normal_attr});
    cleared.known.fill(true);
    cleared.cur_row = 1;
    cleared.cur_col = 1;
    Pass{r.caps, cleared, redraw}.run(model);
    if (unknown || redraw.len < diff.len) {
        r.front = cleared;
        return redraw.view();
    }
    r.front = r.trial_front;
    return diff.view();
}
