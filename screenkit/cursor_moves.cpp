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

// Along the row from `from_col`: forward, back by single steps or counted.
Move horizontal_move(int from_col, int col) {
    Move m;
    if (col > from_col) {
        add_csi(m, col - from_col, 'C');
    } else if (from_col - col <= max_single_steps) {
        for (int k = col; k < from_col; ++k) m.add('\b');
    } else if (col < from_col) {
        add_csi(m, from_col - col, 'D');
    }
    return m;
}

Move relative_move(const TerminalCaps& caps, int from_row, int from_col, int row, int col) {
    Move m;
    if (row > from_row && caps.lf_moves_down && row - from_row <= max_single_steps) {
        for (int k = from_row; k < row; ++k) m.add('\n');
    } else if (row > from_row) {
        add_csi(m, row - from_row, 'B');
    } else if (row < from_row) {
        add_csi(m, from_row - row, 'A');
    }
    // From where the cursor is, or from column 1 after a carriage return.
    const Move along = horizontal_move(from_col, col);
    Move from_start;
    from_start.add('\r');
    from_start.add(horizontal_move(1, col).view());
    m.add(from_start.len < along.len ? from_start.view() : along.view());
    return m;
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Bytes of ESC [ r ; c H, without building it.
std::size_t absolute_length(int row, int col) {
    if (row == 1 && col == 1) return 3;
    return static_cast<std::size_t>(3 + digits(row) + (col != 1 ? 1 + digits(col) : 0));
}

}  // namespace

CursorMove cursor_move(const TerminalCaps& caps, int from_row, int from_col, int row, int col) {
    if (from_row == row && from_col == col) return {};
    if (from_row > 0) {
        const Move relative = relative_move(caps, from_row, from_col, row, col);
        if (relative.len < absolute_length(row, col)) return relative;
    }
    return absolute_move(row, col);
}
