// Cursor movement for the renderer.
#include "cursor_moves.h"

namespace {

using Move = CursorMove;

// Single steps (LF down, BS back) are used up to this many; beyond, the
// counted sequence is never longer.
constexpr int max_single_steps = 3;

void add_csi(Move& m, int n, char final_byte) {
    m.add("\x1b[");
    if (n != 1) m.add_number(n);
    m.add(final_byte);
}

Move absolute_move(int row, int col) {
    Move m;
    m.add("\x1b[");
    if (row != 1 || col != 1) m.add_number(row);
    if (col != 1) {
        m.add(';');
        m.add_number(col);
    }
    m.add('H');
    return m;
}

// Bytes of a move along the row from `from_col`: forward, or back by
// single steps or counted.
int horizontal_length(int from_col, int col) {
    if (col > from_col) return csi_length(col - from_col);
    if (from_col - col <= max_single_steps) return from_col - col;
    return csi_length(from_col - col);
}

void add_horizontal(Move& m, int from_col, int col) {
    if (col > from_col) {
        add_csi(m, col - from_col, 'C');
    } else if (from_col - col <= max_single_steps) {
        for (int k = col; k < from_col; ++k) m.add('\b');
    } else {
        add_csi(m, from_col - col, 'D');
    }
}

// Up or down, then along the row from where the cursor is or from column 1
// after a carriage return, whichever is shorter.
Move relative_move(const TerminalCaps& caps, int from_row, int from_col, int row, int col) {
    Move m;
    if (row > from_row && caps.lf_moves_down && row - from_row <= max_single_steps) {
        for (int k = from_row; k < row; ++k) m.add('\n');
    } else if (row > from_row) {
        add_csi(m, row - from_row, 'B');
    } else if (row < from_row) {
        add_csi(m, from_row - row, 'A');
    }
    if (1 + horizontal_length(1, col) < horizontal_length(from_col, col)) {
        m.add('\r');
        from_col = 1;
    }
    add_horizontal(m, from_col, col);
    return m;
}

// Bytes of ESC [ r ; c H, without building it.
std::size_t absolute_length(int row, int col) {
    if (row == 1 && col == 1) return 3;
    return static_cast<std::size_t>(3 + decimal_length(row) + (col != 1 ? 1 + decimal_length(col) : 0));
}

}  // namespace

CursorMove cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col) {
    if (!from.known) return absolute_move(row, col);
    if (from.row == row && from.col == col) return {};
    const Move relative = relative_move(caps, from.row, from.col, row, col);
    return relative.len < absolute_length(row, col) ? relative : absolute_move(row, col);
}
