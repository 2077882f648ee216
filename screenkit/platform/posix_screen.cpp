// Drawing on the POSIX terminal.
#include "posix_screen.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "posix_write.h"

namespace {

// The last row within the terminal that shows anything but default blanks.
int last_drawn_row(const PosixTerminal& term, const ScreenModel& screen) {
    const int rows = std::min(screen_rows, term.renderer.caps.rows);
    const int cols = std::min(screen_cols, term.renderer.caps.cols);
    for (int row = rows; row >= 1; --row)
        for (int col = 1; col <= cols; ++col) {
            const Cell& cell = screen.at(row, col);
            if (!looks_erased(cell)) return row;
        }
    return 0;
}

}  // namespace

void present(PosixTerminal& term, const ScreenModel& screen) {
    std::string_view bytes = render(term.renderer, screen);
    const int drawn = last_drawn_row(term, screen);
    // While the frame goes out, the old and the new rows may both show.
    term.shared.drawn_rows = std::max(static_cast<int>(term.shared.drawn_rows), drawn);
    send(term, bytes);
    term.shared.drawn_rows = drawn;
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
