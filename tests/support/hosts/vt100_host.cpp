// The VT100 host: a pty, a reader thread that feeds the screen model and
// answers position requests, and the screen read back as glyphs.
#include "vt100_host.h"

#include <cstdio>
#include <cstdlib>

#include "model_utf8.h"

namespace {

constexpr int host_rows = 25;
constexpr int host_cols = 80;

// The environment given, plus what the test's own passes on.
std::vector<std::string> with_inherited(std::vector<std::string> env) {
    for (const char* inherited : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "GUIDE_TEST_TREE"})
        if (const char* v = std::getenv(inherited)) env.push_back(std::string(inherited) + "=" + v);
    return env;
}

}  // namespace

Vt100Host::Vt100Host(const std::string& command, const std::vector<std::string>& environment)
    : vt_(host_rows, host_cols),
      session_(host_rows, host_cols, command, with_inherited(environment),
               [this](std::string_view bytes) { take(bytes); }) {}

void Vt100Host::flush_text() {
    // Text before the next escape sequence; the model keeps a split character.
    std::size_t esc = pending_.find('\x1b');
    std::size_t len = esc == std::string::npos ? pending_.size() : esc;
    if (len > 0) {
        settle_repeat();
        vt_.apply(std::string_view(pending_).substr(0, len));
        pending_.erase(0, len);
    }
}

void Vt100Host::settle_repeat() {
    if (repeat_held_) ++repeats_ignored_;
    repeat_held_ = false;
}

void Vt100Host::take(std::string_view bytes) {
    pending_.append(bytes);
    for (;;) {
        flush_text();
        if (pending_.size() < 2) return;  // empty, or a lone ESC waiting for more
        if (pending_[1] == '(') {
            if (pending_.size() < 3) return;
            settle_repeat();
            vt_.apply(std::string_view(pending_).substr(0, 3));
            pending_.erase(0, 3);
            continue;
        }
        if (pending_[1] != '[') {
            settle_repeat();
            vt_.apply(std::string_view(pending_).substr(0, 2));
            pending_.erase(0, 2);
            continue;
        }
        std::size_t end = 2;
        while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E)) ++end;
        if (end == pending_.size()) return;  // the sequence goes on in a later read
        std::string_view params = std::string_view(pending_).substr(2, end - 2);
        const char final_byte = pending_[end];
        if (final_byte == 'n' && params == "6") {
            char reply[32];
            std::snprintf(reply, sizeof reply, "\x1b[%d;%dR", vt_.row, vt_.col);
            session_.write(reply);
            ++position_replies_;
            repeat_held_ = false;  // a repeat asked about at once is a probe, not drawing
        } else if (final_byte == 'b') {
            settle_repeat();
            repeat_held_ = true;  // not a VT100 sequence: nothing happens
        } else {
            settle_repeat();
            vt_.apply(std::string_view(pending_).substr(0, end + 1));
        }
        pending_.erase(0, end + 1);
    }
}

void Vt100Host::type(const std::string& bytes) { session_.write(bytes); }

TermScreen Vt100Host::screen() {
    std::lock_guard<std::mutex> hold(session_.lock);
    TermScreen s;
    s.size_to(vt_.rows, vt_.cols);
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) s.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].ch = utf8_of(vt_.at(r, c).ch);
    s.cursor_row = vt_.row;
    s.cursor_col = vt_.col;
    s.cursor_visible = vt_.cursor_shown;
    return s;
}

bool Vt100Host::wait_for(const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
    return wait_for_screen([this] { return screen(); }, pred, timeout_s);
}

int Vt100Host::repeats_ignored() {
    std::lock_guard<std::mutex> hold(session_.lock);
    return repeats_ignored_ + (repeat_held_ ? 1 : 0);
}

int Vt100Host::position_replies() {
    std::lock_guard<std::mutex> hold(session_.lock);
    return position_replies_;
}
