// The shortest way to move the terminal's cursor.
#pragma once

#include "byte_buffer.h"
#include "terminal_caps.h"

using CursorMove = ByteBuffer<32>;

// Where the terminal's cursor is, if that is known: after a write up to the
// last column it waits to wrap (or has wrapped), and after bytes written
// around the renderer it may be anywhere.
struct CursorPlace {
    bool known = false;
    int row = 1;
    int col = 1;
};

// The cheapest of an absolute position and relative moves (CR, LF, BS,
// ESC [ n A/B/C/D) from `from` to (row, col); only the absolute one from an
// unknown place. Empty when already there.
CursorMove cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col);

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
