// Drawing on the POSIX terminal.
#include "posix_screen.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "byte_buffer.h"
#include "posix_tty_modes.h"
#include "size_notice.h"

namespace {

// The set-up bytes go once after the mode was taken, before anything else.
// A terminating signal already there ends the program with nothing drawn.
WriteEnd send_setup(PosixTerminal& term) {
    if (term.shared.setup_sent != 0) return WriteEnd::Done;
    if (term.shared.pending_end != 0) return WriteEnd::Signalled;
    term.shared.setup_sent = 1;
    return send(term, setup_output_bytes);
}

// The notice on a blank window in the default colours, in place of the frame.
WriteEnd show_size_notice(PosixTerminal& term, SizeNeeded need) {
    if (term.size_notice_shown) return WriteEnd::Done;
    const TerminalCaps& caps = term.renderer.caps;
    ByteBuffer<96> out;
    out.add("\x1b[m\x1b[H\x1b[2J");
    out.add(size_notice_text(need, caps.rows, caps.cols).view());
    renderer_invalidate(term.renderer);  // the whole frame again once it fits
    term.shared.drawn_rows = 1;
    term.size_notice_shown = true;
    return send(term, out.view());
}

}  // namespace

WriteEnd present(PosixTerminal& term, const ScreenModel& screen) {
    if (WriteEnd w = send_setup(term); w != WriteEnd::Done) return w;
    // The program ending leaves its last frame clipped.
    const TerminalCaps& caps = term.renderer.caps;
    if (SizeNeeded need = entry_line_needs(screen, caps.rows, caps.cols); need.any() && !term.ending)
        return show_size_notice(term, need);
    term.size_notice_shown = false;
    std::string_view bytes = render(term.renderer, screen);
    if (bytes.empty()) return WriteEnd::Done;  // nothing changed, the drawn rows neither
    const int drawn = last_drawn_row(screen, caps.rows, caps.cols);
    // While the frame goes out, the old and the new rows may both show.
    term.shared.drawn_rows = std::max(static_cast<int>(term.shared.drawn_rows), drawn);
    const WriteEnd w = send(term, bytes);
    term.shared.drawn_rows = drawn;
    return w;
}

void invalidate_screen(PosixTerminal& term) {
    renderer_invalidate(term.renderer);
    term.size_notice_shown = false;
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
