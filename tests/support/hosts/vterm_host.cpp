// The libvterm host: a pty and a reader thread that feeds libvterm and
// passes its answers back.
#include "vterm_host.h"

#include "launcher.h"
#include "model_utf8.h"

namespace {

constexpr int host_rows = 25;
constexpr int host_cols = 80;

// PC colour numbers back to ANSI ones, as tmux reports them (the table is
// its own inverse).
int ansi_of(int pc) {
    constexpr int swap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (pc < 0) return pc;
    return pc < 8 ? swap[pc] : swap[pc - 8] + 8;
}

}  // namespace

VtermHost::VtermHost(const std::string& command, const std::vector<std::string>& changes)
    : vt_(host_rows, host_cols, true),
      session_(host_rows, host_cols, command, environment_with(changes), [this](std::string_view bytes) {
          vt_.apply(bytes);
          session_.write(vt_.take_replies());
      }) {}

void VtermHost::type(const std::string& bytes) { session_.write(bytes); }

TermScreen VtermHost::screen() {
    std::lock_guard<std::mutex> hold(session_.lock);
    TermScreen s;
    s.size_to(vt_.rows, vt_.cols);
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) {
            const VtCell cell = vt_.at(r, c);
            TermCell& out = s.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            out.ch = utf8_of(cell.ch);
            out.fg = ansi_of(cell.style.fg);
            out.bg = ansi_of(cell.style.bg);
            out.reverse = cell.style.reverse;
            out.bold = cell.style.bold;
        }
    s.cursor_row = vt_.row();
    s.cursor_col = vt_.col();
    s.cursor_visible = vt_.cursor_shown();
    return s;
}

bool VtermHost::wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
    return wait_for_screen([this] { return screen(); }, pred, timeout_s);
}

int VtermHost::repeats_mended() {
    std::lock_guard<std::mutex> hold(session_.lock);
    return vt_.repeats_mended;
}
