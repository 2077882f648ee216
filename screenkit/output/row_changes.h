// Which cells of one row to send: a pure function of what the terminal shows
// and what the model wants, independent of where the cursor stands.
#pragma once

#include <array>
#include <cstdint>

#include "cell_looks.h"
#include "console.h"
#include "row_masks.h"
#include "terminal_caps.h"

// Unchanged cells are re-sent instead of moving over them when there are at
// most this many: between the cursor and the next change, and so between
// two spans that go out as one piece.
inline constexpr int max_gap_cells = 4;

// Columns first to end - 1, sent as one piece in one style. All its cells
// changed but those inside a run of equal cells that one repeat sequence
// covers.
struct Span {
    std::int16_t first;
    std::int16_t end;
};

struct RowChanges {
    std::array<Span, screen_cols> spans;  // the first `count` are set
    int count = 0;
    // The last column whose cell an erase would not leave; 0: none.
    int content_end = 0;
    // Column from which the rest of the row is erased, after the spans;
    // 0: no erase.
    int erase_from = 0;
    // Cells the spans and the erase put right (for weighing a redraw).
    int changed = 0;
};

// The changes of a row of `cols` cells (`shown` and `wanted` point at column
// 1). Past the row's last content the model holds only erased blanks: one
// erase beats writing them when more than one is due, and clears what a
// terminal wider than the model shows beyond it. `skip_equal` works from the
// row's masks; without it every cell is looked at on its own, with the same
// result.
RowChanges find_row_changes(const CellLooks& looks, const TerminalCaps& caps, const Cell* shown, const Cell* wanted,
                            int cols, bool skip_equal = true);
// The spans of the same row joined into the pieces the renderer sends: a
// span joins the one before it across a few unchanged cells that cost less
// to re-send than a move, where the bytes come out the same as re-sending
// them to reach it.
RowChanges find_row_pieces(const CellLooks& looks, const TerminalCaps& caps, const Cell* wanted, int cols,
                           const RowMasks& masks);
