// A small terminal emulator for tests: applies the bytes the renderer sends
// to a grid, so a render can be checked against the model it came from.
// It knows exactly the sequences the renderer may emit and flags anything
// else, and any write outside the grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VtCell {
    char32_t ch = U' ';
    int attr = 0x07;  // PC attribute; default colours count as 7 on 0
};

struct VtScreen {
    int rows;
    int cols;
    std::vector<VtCell> cells;
    int row = 1;
    int col = 1;
    int attr = 0x07;
    bool cursor_shown = true;
    bool line_set = false;
    char32_t last = U' ';
    std::vector<std::string> errors;  // unexpected sequences or bytes

    VtScreen(int r = 25, int c = 80) : rows(r), cols(c), cells(static_cast<std::size_t>(r * c)) {}
    VtCell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * cols + (c - 1))]; }
    void apply(std::string_view bytes);

private:
    void put(char32_t ch);
    void csi(std::string_view params, char final_byte);
    std::string pending_;  // an incomplete UTF-8 character or sequence
};
