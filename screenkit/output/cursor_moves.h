// The shortest way to move the terminal's cursor. Inline: the renderer
// weighs several moves for each span it reaches and writes one.
#pragma once

#include <cstdint>
#include <cstring>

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

// No absolute position takes fewer bytes (ESC [ H).
inline constexpr std::uint32_t min_absolute_length = 3;

// Room for any move: two counts of decimal_max_digits and their sequences.
inline constexpr std::size_t max_move_bytes = 32;

// Bytes of ESC [ r ; c H, without building it.
constexpr std::uint32_t absolute_move_length(int row, int col) {
    if (row == 1 && col == 1) return min_absolute_length;
    return static_cast<std::uint32_t>(3 + decimal_length(row) + (col != 1 ? 1 + decimal_length(col) : 0));
}

// The least it can be: the same sequence with one digit for each number in
// it. Cheaper than the length, and enough to settle most moves.
constexpr std::uint32_t absolute_move_floor(int row, int col) {
    if (col != 1) return absolute_move_length(2, 2);
    return row != 1 ? absolute_move_length(2, 1) : min_absolute_length;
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
// unknown place. Empty when already there. The absolute one is weighed
// only where the relative moves come to as many bytes as its least.
inline CursorMove cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col) {
    if (!from.known) return {absolute_move_length(row, col), true, false, false, row, col};
    // Up or down, then along the row from where the cursor is or from
    // column 1 after a carriage return, whichever is shorter.
    const int down = row - from.row;
    bool lfs = false;
    int vertical = 0;
    if (down != 0) {
        lfs = down > 0 && down <= max_single_steps && caps.lf_moves_down;
        vertical = lfs ? down : csi_length(down > 0 ? down : -down);
    }
    bool cr = false;
    int horizontal = 0;
    if (col == 1) {
        // The common case, the start of a row: one BS from column 2, a CR
        // from further on.
        cr = from.col > 2;
        horizontal = from.col > 1 ? 1 : 0;
    } else {
        const int along = horizontal_move_length(from.col, col);
        const int after_cr = 1 + csi_length(col - 1);
        cr = after_cr < along;
        horizontal = cr ? after_cr : along;
    }
    const auto len = static_cast<std::uint32_t>(vertical + horizontal);
    if (len == 0) return {};
    if (len >= absolute_move_floor(row, col)) {
        const std::uint32_t absolute = absolute_move_length(row, col);
        if (len >= absolute) return {absolute, true, false, false, row, col};
    }
    return {len, false, cr, lfs, down, col - (cr ? 1 : from.col)};
}

// ESC [ n followed by `final_byte` at `o`, the count left out when 1;
// returns the end.
inline char* put_csi(char* o, int n, char final_byte) {
    o[0] = '\x1b';
    o[1] = '[';
    o += 2;
    if (n != 1) o += format_decimal(n, o);
    *o++ = final_byte;
    return o;
}

// Writes the move at `o`, which has room for max_move_bytes; returns its
// end. Single steps are stored as a block of the most there can be, of
// which only the move's count is kept.
inline char* put_cursor_move(char* o, const CursorMove& m) {
    if (m.lfs) {
        std::memcpy(o, "\n\n\n", max_single_steps);
        o += m.a;
    } else if (m.absolute) {
        o[0] = '\x1b';
        o[1] = '[';
        o += 2;
        if (m.a != 1 || m.b != 1) o += format_decimal(m.a, o);
        if (m.b != 1) {
            *o++ = ';';
            o += format_decimal(m.b, o);
        }
        *o++ = 'H';
        return o;
    } else if (m.a > 0) {
        o = put_csi(o, m.a, 'B');
    } else if (m.a < 0) {
        o = put_csi(o, -m.a, 'A');
    }
    *o = '\r';
    o += m.cr ? 1 : 0;
    if (m.b == 0) return o;
    if (m.b > 0) {
        o = put_csi(o, m.b, 'C');
    } else if (-m.b <= max_single_steps) {
        std::memcpy(o, "\b\b\b", max_single_steps);
        o -= m.b;
    } else {
        o = put_csi(o, -m.b, 'D');
    }
    return o;
}

// The same near the end of the buffer, through a copy cut to what fits.
void add_cursor_move_at_end(OutBuffer& out, const CursorMove& move);

// Appends the move's bytes.
inline void add_cursor_move(OutBuffer& out, const CursorMove& move) {
    if (out.data.size() - out.len < max_move_bytes) {
        add_cursor_move_at_end(out, move);
        return;
    }
    char* start = out.data.data() + out.len;
    out.len += static_cast<std::size_t>(put_cursor_move(start, move) - start);
}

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
