// The notice a window too small for the line being edited shows in place of
// the frame: "Window too small: needs 16 columns and 17 rows" (the part that
// is short), or where that does not fit, the size alone, "needs 16x17".
// Both back ends decide and word it here.
#pragma once

#include "byte_buffer.h"
#include "console.h"

// What a window needs to show the edited line: its cursor's row, and its
// column (81, past the end, shows at 80). 0 where the window has enough.
struct SizeNeeded {
    int rows = 0;
    int cols = 0;

    bool any() const { return rows > 0 || cols > 0; }
};

// What a window of rows x cols lacks for `screen`. Without a line being
// edited (no visible cursor) clipping is enough: nothing.
SizeNeeded entry_line_needs(const ScreenModel& screen, int rows, int cols);

// The notice's text for a window cols wide, no wider than the window.
using SizeNoticeText = ByteBuffer<64>;
SizeNoticeText size_notice_text(SizeNeeded need, int rows, int cols);
