// Renders the screen model to terminal bytes, sending only what changed
// since the last render. Pure: model and what the terminal shows in, bytes
// out.
//
// Sequences it emits:
//   ESC [ H               cursor home
//   ESC [ r ; c H         cursor position (ESC [ r H for column 1)
//   ESC [ n A/B/C/D       cursor up, down, forward, back n (n omitted for 1)
//   CR, LF, BS            cursor to column 1, down one, back one (LF only
//                         where the terminal does not turn it into CR LF)
//   ESC [ 2 J             erase the whole screen (when the change is large)
//   ESC [ K               erase to the end of the line
//   ESC [ p ; ... m       colours and renditions: 0 reset, 1 bold, 7 reverse,
//                         22 and 27 their ends, 30-37 and 90-97 foreground,
//                         39 default foreground, 40-47 background, 49
//                         default background
//   ESC [ n b             repeat the last character n times (where proven)
//   ESC [ ? 25 h / l      show or hide the cursor
//   ESC [ ? 7 l / h       autowrap off and on, around a write into the
//                         terminal's bottom-right cell only
//   ESC ( 0 / ESC ( B     line-drawing or ASCII character set (non-UTF-8 only)
//
// Between frames the terminal is left with autowrap on and, in an 8-bit
// locale, the ASCII character set selected.
#pragma once

#include <array>
#include <string_view>

#include "byte_buffer.h"
#include "cell_looks.h"
#include "console.h"
#include "emitter.h"
#include "redraw_estimate.h"
#include "terminal_caps.h"

// What the terminal is known to show.
struct FrontBuffer {
    std::array<Cell, screen_rows * screen_cols> cells{};
    bool known = false;  // false: the contents are unknown; the next render clears first
    TerminalState state;  // everything but the cells
    RowFloors floors;     // of the rows shown, for weighing a redraw
};

struct Renderer {
    TerminalCaps caps;
    FrontBuffer front;
    CellLooks looks;  // follows caps at each render
    OutBuffer out;    // the bytes of the last render
    // Every row cell by cell, without the shortcuts over unchanged rows and
    // cells, the tests of several cells at a time and the joining of spans;
    // the bytes are the same (tests compare the two).
    bool cell_by_cell = false;
};

// Forgets what the terminal shows, so that the next render repaints it all.
void renderer_invalidate(Renderer& r);
// Forgets the cursor position, colours and character set (after bytes that
// were written around the renderer); the cells are still known.
void renderer_forget_state(Renderer& r);
// The bytes that bring the terminal to the model; valid until the next render.
std::string_view render(Renderer& r, const ScreenModel& model);
