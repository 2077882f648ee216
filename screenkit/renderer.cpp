// Diff renderer: only changed cells, the shortest cursor move, colours only
// when they change, erase-to-end-of-line for trailing blanks, and a full
// clear only when that costs fewer bytes.
#include "renderer.h"

#include <algorithm>
#include <cstring>

#include "cp437.h"

// ---- output buffer ----------------------------------------------------------

void OutBuffer::add(std::string_view s) {
    std::size_t n = std::min(s.size(), data.size() - len);
    std::memcpy(data.data() + len, s.data(), n);
    len += n;
}

void OutBuffer::add(char c) {
    if (len < data.size()) data[len++] = c;
}

void OutBuffer::add_number(int n) {
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) add(digits[--k]);
}

namespace {

// The PC palette orders blue, green, cyan, red as 1, 2, 3, 4; ANSI orders
// red, green, yellow, blue as 1, 2, 3, 4.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int index_of(int row, int col) { return (row - 1) * screen_cols + (col - 1); }

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

bool is_blank(const Cell& c) { return c.glyph == ' ' || c.glyph == 0; }

// Two cells look the same: same glyph and colours, or both blank on the same background.
bool looks_same(const Cell& a, const Cell& b) {
    if (is_blank(a) && is_blank(b)) return (a.attr & 0x70) == (b.attr & 0x70);
    return a == b;
}

bool default_blank(const Cell& c) { return is_blank(c) && (c.attr & 0x70) == 0; }

// ---- glyphs -------------------------------------------------------------------

// Bytes of a glyph as the terminal gets it; sets *line_set to the
// character set it needs (-1 when any will do).
std::size_t glyph_bytes(const TerminalCaps& caps, std::uint8_t g, char* out, int* line_set) {
    *line_set = -1;
    if (g == 0) g = ' ';
    if (caps.utf8) {
        if (g >= 0x20 && g < 0x7F) {
            out[0] = static_cast<char>(g);
            return 1;
        }
        return encode_utf8(cp437_unicode[g], out);
    }
    if (char line = vt100_line_char(g)) {
        *line_set = 1;
        out[0] = line;
        return 1;
    }
    *line_set = 0;
    if (g >= 0x20 && g < 0x7F) {
        out[0] = static_cast<char>(g);
    } else {
        char b = g >= 0x80 ? caps.legacy[g] : 0;
        out[0] = b != 0 ? b : '?';
    }
    return 1;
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

    // Moves the cursor by the cheapest of the absolute and relative forms.
    void move_to(int row, int col) {
        int cr = front.cur_row;
        int cc = front.cur_col;
        if (cr == row && cc == col) return;
        char best[32];
        std::size_t best_len = 0;
        // Absolute.
        {
            char* p = best;
            *p++ = '\x1b';
            *p++ = '[';
            if (row != 1 || col != 1) p = put_number(p, row);
            if (col != 1) {
                *p++ = ';';
                p = put_number(p, col);
            }
            *p++ = 'H';
            best_len = static_cast<std::size_t>(p - best);
        }
        if (cr > 0) {
            char rel[32];
            char* p = rel;
            int c_from = cc;
            if (row != cr && col == 1 && cc != 1) {
                *p++ = '\r';
                c_from = 1;
            }
            if (row > cr) {
                int n = row - cr;
                if (caps.lf_moves_down && n <= 3) {
                    for (int k = 0; k < n; ++k) *p++ = '\n';
                } else {
                    p = put_csi(p, n, 'B');
                }
            } else if (row < cr) {
                p = put_csi(p, cr - row, 'A');
            }
            if (col != c_from) {
                if (col == 1) {
                    *p++ = '\r';
                } else if (col > c_from) {
                    p = put_csi(p, col - c_from, 'C');
                } else if (c_from - col <= 3) {
                    for (int k = 0; k < c_from - col; ++k) *p++ = '\b';
                } else {
                    p = put_csi(p, c_from - col, 'D');
                }
            }
            auto len = static_cast<std::size_t>(p - rel);
            if (len < best_len) {
                std::memcpy(best, rel, len);
                best_len = len;
            }
        }
        out.add(std::string_view(best, best_len));
        front.cur_row = row;
        front.cur_col = col;
    }

    static char* put_number(char* p, int n) {
        char tmp[12];
        int k = 0;
        do {
            tmp[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (k > 0) *p++ = tmp[--k];
        return p;
    }

    static char* put_csi(char* p, int n, char final_byte) {
        *p++ = '\x1b';
        *p++ = '[';
        if (n != 1) p = put_number(p, n);
        *p++ = final_byte;
        return p;
    }

    void advance_cursor(int col, int count) {
        int next = col + count;
        if (next > caps.cols) {
            front.cur_row = 0;  // at the right margin: position no longer trusted
        } else {
            front.cur_col = next;
        }
    }

    bool can_repeat(std::size_t glyph_len) const { return glyph_len == 1 ? caps.rep : caps.rep_utf8; }

    // Writes `count` copies of the model cell at (row, col).
    void write_cells(int row, int col, const Cell& cell, int count) {
        char bytes[4];
        int set = -1;
        std::size_t n = glyph_bytes(caps, cell.glyph, bytes, &set);
        set_attr(cell.attr);
        set_line_set(set);
        std::string_view glyph(bytes, n);
        out.add(glyph);
        int rest = count - 1;
        if (rest > 0) {
            std::size_t rep_cost = 3 + static_cast<std::size_t>(rest > 1 ? digits(rest) : 0);
            if (can_repeat(n) && rep_cost < n * static_cast<std::size_t>(rest)) {
                out.add("\x1b[");
                if (rest != 1) out.add_number(rest);
                out.add('b');
            } else {
                for (int k = 0; k < rest; ++k) out.add(glyph);
            }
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
        if (front.cur_row != row || front.cur_col >= col || col - front.cur_col > 4) return false;
        std::size_t cost = 0;
        for (int c = front.cur_col; c < col; ++c) {
            const Cell& cell = model.at(row, c);
            char bytes[4];
            int set = -1;
            std::size_t n = glyph_bytes(caps, cell.glyph, bytes, &set);
            bool colour_ok = cell.attr == front.attr || (is_blank(cell) && (cell.attr & 0x70) == (front.attr & 0x70) && front.attr >= 0);
            if (!colour_ok || (set >= 0 && set != front.line_set)) return false;
            cost += n;
        }
        std::size_t move_cost = 3 + static_cast<std::size_t>(col - front.cur_col > 1 ? digits(col - front.cur_col) : 0);
        if (cost >= move_cost) return false;
        for (int c = front.cur_col; c < col; ++c) {
            char bytes[4];
            int set = -1;
            std::size_t n = glyph_bytes(caps, model.at(row, c).glyph, bytes, &set);
            out.add(std::string_view(bytes, n));
        }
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
                int count = 1;
                while (col + count <= cols && model.at(row, col + count) == cell) ++count;
                // Only stretch over cells that need writing or that a repeat covers anyway.
                char probe[4];
                int probe_set = -1;
                if (!can_repeat(glyph_bytes(caps, cell.glyph, probe, &probe_set))) {
                    count = 1;
                    while (col + count <= cols && model.at(row, col + count) == cell &&
                           !same(model, row, col + count))
                        ++count;
                }
                write_cells(row, col, cell, count);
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
