// The shortest way to move the terminal's cursor.
#pragma once

#include "byte_buffer.h"
#include "terminal_caps.h"

using CursorMove = ByteBuffer<32>;

// The cheapest of an absolute position and relative moves (CR, LF, BS,
// ESC [ n A/B/C/D) from (from_row, from_col) to (row, col); from_row 0
// means the cursor's position is unknown. Empty when already there.
CursorMove cursor_move(const TerminalCaps& caps, int from_row, int from_col, int row, int col);
