// Drawing on the POSIX terminal.
#include "posix_screen.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "byte_buffer.h"
#include "posix_write.h"

namespace {

// What a window needs to show the edited line: its cursor's row, and its
// column (81, past the end, shows at 80). 0 where the window has enough.
struct SizeNeeded {
    int rows = 0;
    int cols = 0;
};

SizeNeeded entry_line_needs(const PosixTerminal& term, const ScreenModel& screen) {
    SizeNeeded need;
    // No line being edited (or the program ending, its last frame left
    // clipped): clipping is enough.
    if (!screen.cursor_visible || term.ending) return need;
    const TerminalCaps& caps = term.renderer.caps;
    const int col = std::min(screen.col, screen_cols);
    if (screen.row > caps.rows) need.rows = screen.row;
    if (col > caps.cols) need.cols = col;
    return need;
}

// One line in place of the frame: "Window too small: needs 16 columns and
// 17 rows" (the part that is short), or where that does not fit, the size
// alone, "needs 16x17".
void show_size_notice(PosixTerminal& term, SizeNeeded need) {
    if (term.size_notice_shown) return;
    const TerminalCaps& caps = term.renderer.caps;
    ByteBuffer<96> out;
    out.add("\x1b[m\x1b[H\x1b[2J");  // default colours, the whole window blank
    const std::size_t text_start = out.len;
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
    if (out.len - text_start > static_cast<std::size_t>(caps.cols)) {
        out.len = text_start;
        out.add("needs ");
        out.add_number(need.cols > 0 ? need.cols : caps.cols);
        out.add("x");
        out.add_number(need.rows > 0 ? need.rows : caps.rows);
        out.len = std::min(out.len, text_start + static_cast<std::size_t>(caps.cols));
    }
    send(term, out.view());
    renderer_invalidate(term.renderer);  // the whole frame again once it fits
    term.shared.drawn_rows = 1;
    term.size_notice_shown = true;
}

}  // namespace

void present(PosixTerminal& term, const ScreenModel& screen) {
    if (SizeNeeded need = entry_line_needs(term, screen); need.rows > 0 || need.cols > 0) {
        show_size_notice(term, need);
        return;
    }
    term.size_notice_shown = false;
    std::string_view bytes = render(term.renderer, screen);
    if (bytes.empty()) return;  // nothing changed, the drawn rows neither
    const int drawn = last_drawn_row(screen, term.renderer.caps.rows, term.renderer.caps.cols);
    // While the frame goes out, the old and the new rows may both show.
    term.shared.drawn_rows = std::max(static_cast<int>(term.shared.drawn_rows), drawn);
    send(term, bytes);
    term.shared.drawn_rows = drawn;
}

void repaint_all(PosixTerminal& term, const ScreenModel& screen) {
    renderer_invalidate(term.renderer);
    term.size_notice_shown = false;
    present(term, screen);
}

void apply_caps(PosixTerminal& term) { term.renderer.caps = decide_caps(term.facts); }

void read_size(PosixTerminal& term) {
    winsize ws{};
    const int mode_fd = term.shared.mode_fd;
    const bool known = (ioctl(term.shared.out_fd, TIOCGWINSZ, &ws) == 0 ||
                        (mode_fd >= 0 && ioctl(mode_fd, TIOCGWINSZ, &ws) == 0)) &&
                       ws.ws_row > 0 && ws.ws_col > 0;
    term.facts.rows = known ? ws.ws_row : 0;
    term.facts.cols = known ? ws.ws_col : 0;
}
