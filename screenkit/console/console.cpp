// The console operations on the in-memory screen model.
#include "console.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "cp437.h"

// ---- model primitives -------------------------------------------------------

void scroll_up(ScreenModel& s) {
    // Rows 1 to 24 move up one; row 25 stays; row 24 is blanked.
    std::copy(s.cells.begin() + screen_cols, s.cells.begin() + 24 * screen_cols, s.cells.begin());
    const Cell blank{' ', s.attr()};
    std::fill(s.cells.begin() + 23 * screen_cols, s.cells.begin() + 24 * screen_cols, blank);
}

void model_new_line(ScreenModel& s) {
    if (s.row >= 24) {
        scroll_up(s);
        s.row = 24;
    } else {
        ++s.row;
    }
    s.col = 1;
}

void put_glyph(ScreenModel& s, std::uint8_t glyph) {
    if (s.col > screen_cols) model_new_line(s);
    s.at(s.row, s.col) = Cell{glyph, s.attr()};
    ++s.col;
}

int last_drawn_row(const ScreenModel& s, int rows, int cols) {
    rows = std::min(rows, screen_rows);
    cols = std::min(cols, screen_cols);
    for (int row = rows; row >= 1; --row)
        for (int col = 1; col <= cols; ++col)
            if (!looks_erased(s.at(row, col))) return row;
    return 0;
}

// ---- operations -------------------------------------------------------------

void clear_screen(Console& con) {
    ScreenModel& s = con.screen;
    // One blank row, copied row by row: a fill cell by cell is two byte
    // stores per cell, and a page turn starts with this.
    std::array<Cell, screen_cols> blank_row;
    blank_row.fill(Cell{' ', s.attr()});
    for (int r = 0; r < screen_rows; ++r)
        std::memcpy(&s.cells[static_cast<std::size_t>(r * screen_cols)], blank_row.data(), sizeof blank_row);
    s.row = 1;
    s.col = 1;
}

void locate(Console& con, int row, int col) {
    con.screen.row = std::clamp(row, 1, screen_rows);
    con.screen.col = std::clamp(col, 1, screen_cols);
}

void set_color(Console& con, int fg, int bg) {
    con.screen.fg = static_cast<std::uint8_t>(fg & 0x0F);
    con.screen.bg = static_cast<std::uint8_t>(bg & 0x07);
}

namespace {

// Cells from `n` glyph bytes in one attribute. Sixteen at a time where the
// compiler has vector types and cells are a glyph byte then an attribute
// byte in memory, the last sixteen overlapping the ones before.
void write_cells(Cell* to, const char* glyphs, std::size_t n, std::uint8_t attr) {
#if defined(__GNUC__)
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, glyph) == 0 && offsetof(Cell, attr) == 1);
    constexpr std::size_t block = 16;
    if (n >= block) {
        using Bytes = std::uint8_t __attribute__((vector_size(block)));
        const Bytes attrs = Bytes{} + attr;
        const auto write_block = [&](std::size_t at) {
            Bytes g;
            std::memcpy(&g, glyphs + at, block);
            const Bytes low = __builtin_shufflevector(g, attrs, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
            const Bytes high = __builtin_shufflevector(g, attrs, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
            std::memcpy(static_cast<void*>(to + at), &low, block);
            std::memcpy(static_cast<void*>(to + at + block / 2), &high, block);
        };
        for (std::size_t at = 0; at + block <= n; at += block) write_block(at);
        if (n % block != 0) write_block(n - block);
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) to[i] = Cell{static_cast<std::uint8_t>(glyphs[i]), attr};
}

}  // namespace

void put_text(Console& con, std::string_view text) {
    ScreenModel& s = con.screen;
    if (static_cast<int>(text.size()) > screen_cols + 1 - s.col && s.col != 1) model_new_line(s);
    // What fits on the row goes in one loop; the rest wraps as put_glyph does.
    const std::uint8_t attr = s.attr();
    while (!text.empty()) {
        if (s.col > screen_cols) model_new_line(s);
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(screen_cols + 1 - s.col));
        write_cells(&s.at(s.row, s.col), text.data(), n, attr);
        s.col += static_cast<int>(n);
        text.remove_prefix(n);
    }
}

void put_line(Console& con, std::string_view text) {
    put_text(con, text);
    model_new_line(con.screen);
}

void new_line(Console& con) { model_new_line(con.screen); }

void tab_to(Console& con, int col) {
    ScreenModel& s = con.screen;
    col = std::clamp(col, 1, screen_cols);
    if (s.col > col) model_new_line(s);
    // The row's blanks up to `col` in one fill: no wrap can come before it.
    const Cell blank{' ', s.attr()};
    std::fill(&s.at(s.row, s.col), &s.at(s.row, s.col) + (col - s.col), blank);
    s.col = std::max(s.col, col);
}

void beep(Console& con) { con.io->bell(con.screen); }

int key_char_code(const Key& key) {
    switch (key.code) {
        case KeyCode::Text: {
            int code = unicode_to_cp437(static_cast<char32_t>(key.value));
            return code < 0 ? 0 : code;
        }
        case KeyCode::LegacyByte: return 0;
        case KeyCode::Control: return static_cast<int>(key.value);
        case KeyCode::Enter: return 13;
        case KeyCode::Tab: return 9;
        case KeyCode::Backspace: return 8;
        case KeyCode::Escape: return 27;
        case KeyCode::CtrlC: return 3;
        case KeyCode::Suspend: return 26;
        default: return 0;
    }
}

int read_key(Console& con) {
    con.screen.cursor_visible = false;
    return key_char_code(con.io->wait_press(con.screen));
}

void end_program(Console& con, int status) {
    con.screen.cursor_visible = true;
    con.io->end_program(con.screen, status);
    std::abort();  // end_program never returns
}
