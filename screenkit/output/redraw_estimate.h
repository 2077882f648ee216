// Whether clearing the screen and drawing the model anew costs fewer bytes
// than the diff: weighed only for a large change, from the diff's exact
// bytes and an estimate of the redraw's.
#pragma once

#include <cstddef>

#include "cell_looks.h"
#include "console.h"
#include "terminal_caps.h"

// Estimated bytes of drawing the model on a cleared screen, clear included,
// over the rows and columns the terminal has; the count stops once it
// reaches `limit`.
int redraw_bytes(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit);

bool prefer_redraw(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int changed_cells,
                   std::size_t diff_bytes);
