// The shortest way to move the terminal's cursor.
#pragma once

#include <cstdint>

#include "byte_buffer.h"
#include "terminal_caps.h"

// A cursor move as worked out, before any byte of it is written: its length
// and its parts, so that moves are weighed against each other without
// building them. Either an absolute position, ESC [ r ; c H to (a, b), or
// relative: `a` rows down (up when negative, as LFs when `lfs`), a CR when
// `cr`, then `b` columns right (left when negative).
struct CursorMove {
    std::uint32_t len = 0;  // bytes; 0 when the cursor is there already
    bool absolute = false;
    bool cr = false;
    bool lfs = false;
    int a = 0;
    int b = 0;
};

// Where the terminal's cursor is, if that is known: after a write up to the
// last column it waits to wrap (or has wrapped), and after bytes written
// around the renderer it may be anywhere.
struct CursorPlace {
    bool known = false;
    int row = 1;
    int col = 1;
};

// Single steps (LF down, BS back) are used up to this many; beyond, the
// counted sequence is never longer.
inline constexpr int max_single_steps = 3;

// Bytes of ESC [ r ; c H, without building it.
constexpr std::uint32_t absolute_move_length(int row, int col) {
    if (row == 1 && col == 1) return 3;
    return static_cast<std::uint32_t>(3 + decimal_length(row) + (col != 1 ? 1 + decimal_length(col) : 0));
}

// Bytes of a move along the row from `from_col`: forward, or back by
// single steps or counted.
constexpr int horizontal_move_length(int from_col, int col) {
    if (col > from_col) return csi_length(col - from_col);
    if (from_col - col <= max_single_steps) return from_col - col;
    return csi_length(from_col - col);
}

// The cheapest of an absolute position and relative moves (CR, LF, BS,
// ESC [ n A/B/C/D) from `from` to (row, col); only the absolute one from an
// unknown place. Empty when already there. Inline, as the renderer weighs
// several for each span it reaches.
inline CursorMove cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col) {
    const CursorMove absolute{absolute_move_length(row, col), true, false, false, row, col};
    if (!from.known) return absolute;
    if (from.row == row && from.col == col) return {};
    // Up or down, then along the row from where the cursor is or from
    // column 1 after a carriage return, whichever is shorter.
    const int down = row - from.row;
    const bool lfs = down > 0 && down <= max_single_steps && caps.lf_moves_down;
    const int vertical = lfs ? down : down > 0 ? csi_length(down) : down < 0 ? csi_length(-down) : 0;
    const int along = horizontal_move_length(from.col, col);
    const int after_cr = 1 + horizontal_move_length(1, col);
    const bool cr = after_cr < along;
    const auto len = static_cast<std::uint32_t>(vertical + (cr ? after_cr : along));
    if (len >= absolute.len) return absolute;
    return {len, false, cr, lfs, down, col - (cr ? 1 : from.col)};
}

// Appends the move's bytes.
void add_cursor_move(OutBuffer& out, const CursorMove& move);

// Before handing the terminal back: the cursor to column 1 of the row below
// the last one drawn (to that row, then CR LF, which scrolls at the bottom),
// or to the top when nothing was drawn. Plain memory, so signal handlers
// may use it.
template <std::size_t N>
void add_fresh_row(ByteBuffer<N>& out, int drawn_rows) {
    if (drawn_rows > 0) {
        out.add("\x1b[");
        out.add_number(drawn_rows);
        out.add(";1H\r\n");
    } else {
        out.add("\x1b[H");
    }
}
