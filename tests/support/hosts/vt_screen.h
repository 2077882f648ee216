// A small terminal emulator for tests: applies the bytes the renderer sends
// to a grid, so a render can be checked against the model it came from.
// It knows exactly the sequences the renderer may emit and flags anything
// else, any write outside the grid, a scroll, a write into the bottom-right
// cell with autowrap on, and an erase in anything but the default background.
// Colours stay as the terminal has them: its default apart from the palette.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int vt_default = -1;

struct VtStyle {
    int fg = vt_default;  // PC colour 0-15 (from ANSI 30-37, 90-97), or the default
    int bg = vt_default;  // PC colour 0-7 (from ANSI 40-47), or the default
    bool bold = false;
    bool underline = false;
    bool reverse = false;

    friend bool operator==(const VtStyle&, const VtStyle&) = default;
};

struct VtCell {
    char32_t ch = U' ';
    VtStyle style;
};

struct VtScreen {
    int rows;
    int cols;
    std::vector<VtCell> cells;
    int row = 1;
    int col = 1;
    VtStyle style;
    bool cursor_shown = true;
    bool line_set = false;
    bool autowrap = true;
    bool pending_wrap = false;  // the last column was written: the next character wraps
    char32_t last = U' ';
    std::vector<std::string> errors;  // unexpected sequences or bytes

    VtScreen(int r = 25, int c = 80) : rows(r), cols(c), cells(static_cast<std::size_t>(r * c)) {}
    VtCell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * cols + (c - 1))]; }
    void apply(std::string_view bytes);

private:
    void put(char32_t ch);
    void erase(int from_row, int from_col, int to_row, int to_col);
    void sgr(std::string_view params);
    void csi(std::string_view params, char final_byte);
    std::string pending_;  // an incomplete UTF-8 character or sequence
};
