// One scan of the model against what the terminal shows: where each row
// changes and where its content ends, and from the counts an estimate of
// whether clearing the screen and drawing it anew costs fewer bytes.
#pragma once

#include <array>

#include "console.h"
#include "terminal_caps.h"

struct FrontBuffer;

// The content bounds are known for the rows that changed, and for every row
// when a redraw was weighed.
struct RowChanges {
    int first_changed = 0;  // first column that differs from the terminal; 0: none
    int first_content = 0;  // first column that an erase would not leave; 0: none
    int last_content = 0;   // last such column; 0: none
};

struct FrameChanges {
    std::array<RowChanges, screen_rows> rows{};
    int changed_cells = 0;
    int diff_bytes = 0;            // estimated bytes of sending the changed cells
    bool redraw_weighed = false;   // the change is large, or the terminal's contents unknown
    int redraw_bytes = 0;          // then: estimated bytes of clearing and drawing every cell
};

// Rows and columns up to the smaller of the model and the terminal; rows the
// terminal shows as they are cost one comparison unless a redraw is weighed.
FrameChanges scan_changes(const TerminalCaps& caps, const FrontBuffer& front, const ScreenModel& model);

// Whether to clear and redraw: only for a large change, and when cheaper.
bool prefer_redraw(const FrameChanges& changes);
