// The window-too-small decision and its wording.
#include "size_notice.h"

#include <algorithm>

SizeNeeded entry_line_needs(const ScreenModel& screen, int rows, int cols) {
    SizeNeeded need;
    if (!screen.cursor_visible) return need;
    const int col = std::min(screen.col, screen_cols);
    if (screen.row > rows) need.rows = screen.row;
    if (col > cols) need.cols = col;
    return need;
}

SizeNoticeText size_notice_text(SizeNeeded need, int rows, int cols) {
    SizeNoticeText out;
    out.add("Window too small: needs ");
    if (need.cols > 0) {
        out.add_number(need.cols);
        out.add(" columns");
        if (need.rows > 0) out.add(" and ");
    }
    if (need.rows > 0) {
        out.add_number(need.rows);
        out.add(" rows");
    }
    if (out.len > static_cast<std::size_t>(cols)) {
        out.len = 0;
        out.add("needs ");
        out.add_number(need.cols > 0 ? need.cols : cols);
        out.add("x");
        out.add_number(need.rows > 0 ? need.rows : rows);
        out.len = std::min(out.len, static_cast<std::size_t>(std::max(cols, 0)));
    }
    return out;
}
