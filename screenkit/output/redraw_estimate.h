// Whether clearing the screen and drawing the model anew costs fewer bytes
// than the diff: weighed only for a large change, from the diff's exact
// bytes and an estimate of the redraw's.
#pragma once

#include <array>
#include <cstddef>

#include "cell_looks.h"
#include "console.h"
#include "row_masks.h"
#include "terminal_caps.h"

// Estimated bytes of drawing the model on a cleared screen, clear included,
// over the rows and columns the terminal has; the count stops once it
// reaches `limit`.
int redraw_bytes(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit);
// The same, cell by cell: what redraw_bytes must match.
int redraw_bytes_cell_by_cell(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit);

// The floor under each row's redraw bytes found so far, for the rows the
// model shares with the frame before; -1 where not known. The keys they
// were found for: when either differs, none is known.
struct RowFloors {
    std::array<int, screen_rows> bytes;
    int cols = 0;
    RepeatedGlyphs repeated = RepeatedGlyphs::Mixed;
};

void forget_row_floors(RowFloors& floors);
// Forgets the floors when they were found for other keys, and takes these.
void key_row_floors(RowFloors& floors, int cols, RepeatedGlyphs repeated);

// A floor under the redraw bytes of `line`, from its masks (of its cells as
// wanted); the floor is never above the estimate.
int row_bytes_at_least(const RowMasks& m, const CellLooks& looks, const Cell* line);

// `floors`, when given, supplies the rows' floors it knows and takes those
// found.
bool prefer_redraw(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int changed_cells,
                   std::size_t diff_bytes, RowFloors* floors = nullptr);
