// The one writer of the renderer's bytes. It owns what the terminal is known
// to have selected (cursor place, style, character set, cursor visibility)
// and sends a change only where that differs from what is asked for.
#pragma once

#include "byte_buffer.h"
#include "cell_looks.h"
#include "console.h"
#include "cursor_moves.h"
#include "terminal_caps.h"
#include "text_style.h"

// What the terminal has selected, as far as it is known.
struct TerminalState {
    CursorPlace cursor;
    bool style_known = false;
    TextStyle style;
    CharSet char_set = CharSet::Either;  // Either: not known
    bool visibility_known = false;
    bool cursor_shown = false;
};

struct Emitter {
    const TerminalCaps& caps;
    const CellLooks& looks;
    TerminalState& state;
    OutBuffer& out;
    // Every cell on its own, without the tests of several at a time; the
    // bytes are the same (tests compare the two).
    bool cell_by_cell = false;
};

void emit_style(Emitter& e, const TextStyle& style);
// Normal text, as a constant: a temporary's address would cost each caller
// a stack guard.
inline constexpr TextStyle normal_style{};
// Erases paint the background: normal text's, unless it shows already.
inline void emit_erase_style(Emitter& e) {
    if (!e.state.style_known || !same_background(e.state.style, normal_style)) emit_style(e, normal_style);
}
// Nothing for CharSet::Either.
void emit_char_set(Emitter& e, CharSet set);
// The cursor to (row, col) with the move already worked out (cursor_move
// from the cursor), or by the cheapest move. Inline, as the renderer makes
// one for each span.
inline void emit_move(Emitter& e, int row, int col, const CursorMove& move) {
    if (move.len != 0) add_cursor_move(e.out, move);
    e.state.cursor = {true, row, col};
}
inline void emit_move(Emitter& e, int row, int col) { emit_move(e, row, col, cursor_move(e.caps, e.state.cursor, row, col)); }
// Whether the cursor's visibility is `shown`, changing it if not.
void emit_cursor_visibility(Emitter& e, bool shown);

// `count` cells from (row, col), all in one style, which is selected first:
// a run of equal cells as one glyph and a repeat sequence where proven and
// shorter. The cursor must stand at (row, col).
void emit_cells(Emitter& e, int row, int col, const Cell* cells, int count);
// The glyphs of `count` cells from the cursor, as the terminal shows them
// already: same style and character set, so nothing else is sent.
void emit_glyphs_as_shown(Emitter& e, const Cell* cells, int count);
// The same when every cell is in the selected style and character set and
// all take fewer than `limit` bytes; otherwise nothing. Whether it wrote.
bool emit_glyphs_if_shorter(Emitter& e, const Cell* cells, int count, int limit);

// ESC [ K from the cursor, in the erase style.
inline void emit_erase_line_tail(Emitter& e) {
    emit_erase_style(e);
    e.out.add("\x1b[K");
}
// ESC [ 2 J in the erase style; the cursor stays where it was.
void emit_clear(Emitter& e);
