/*
 * Plays a console in memory, so that code written against ConsoleCalls can run without a real one.
 * calls() hands out a table whose context is the FakeConsole itself, and the functions read and
 * change its fields. Output ends in writes, the cell buffer, the window's cursor and the log;
 * input comes from records and pipe, which wait refills from the script one step at a time. Only
 * the hold on writes is meant for two threads: lock_ guards hold_ and blocked_, and the other
 * state is touched without it.
 */
#include "fake_console.h"

#include <algorithm>
#include <cstdio>

namespace {

// The # flag adds 0x except for zero: 7 gives "0x7", 0 gives "0". Log comparisons depend on this
// form.
std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%#x", static_cast<unsigned>(v));
    return buf;
}

const char* stream_name(ConsoleStream s) { return s == ConsoleStream::Input ? "in" : "out"; }

}  // namespace

struct FakeConsoleCalls {
    static FakeConsole& of(void* ctx) { return *static_cast<FakeConsole*>(ctx); }

    static bool install_control_handler(void* ctx) {
        // Logged before the result is decided, so a refused attempt shows as well.
        of(ctx).log.push_back("handler");
        return !of(ctx).handler_fails;
    }
    static bool get_mode(void* ctx, ConsoleStream s, std::uint32_t* mode) {
        FakeConsole& f = of(ctx);
        *mode = s == ConsoleStream::Input ? f.in_mode : f.out_mode;
        return true;
    }
    // A refused mode changes nothing and leaves no log entry, so get_mode still reports the old
    // one.
    static bool set_mode(void* ctx, ConsoleStream s, std::uint32_t mode) {
        FakeConsole& f = of(ctx);
        if (s == ConsoleStream::Output && (mode & win_console::vt_processing) && !f.vt_mode_accepted) return false;
        if (s == ConsoleStream::Input && (mode & win_console::vt_input) && !f.vt_input_accepted) return false;
        (s == ConsoleStream::Input ? f.in_mode : f.out_mode) = mode;
        f.log.push_back(std::string("mode ") + stream_name(s) + " " + hex(mode));
        return true;
    }
    static std::uint32_t get_output_code_page(void* ctx) { return of(ctx).code_page; }
    static bool set_output_code_page(void* ctx, std::uint32_t cp) {
        FakeConsole& f = of(ctx);
        // Only the UTF-8 page can be refused; setting any other page succeeds.
        if (cp == win_console::utf8_code_page && !f.utf8_accepted) return false;
        f.code_page = cp;
        f.log.push_back("code page " + std::to_string(cp));
        return true;
    }
    static bool get_window(void* ctx, ConsoleWindow* w) {
        *w = of(ctx).window;
        return true;
    }
    static bool get_cursor_shape(void* ctx, ConsoleCursorShape* shape) {
        *shape = of(ctx).cursor;
        return true;
    }
    static bool set_cursor_shape(void* ctx, const ConsoleCursorShape& shape) {
        FakeConsole& f = of(ctx);
        f.cursor = shape;
        f.log.push_back(std::string("cursor ") + (shape.visible ? "shown" : "hidden"));
        return true;
    }
    // Stores the position as given, without clipping or a log entry.
    static bool set_cursor_position(void* ctx, int x, int y) {
        FakeConsole& f = of(ctx);
        f.window.cursor_x = x;
        f.window.cursor_y = y;
        return true;
    }
    // Where VT sequences are interpreted, the cursor shows or hides as the
    // last ESC [ ? 25 h or l says (one may be split across writes).
    static void follow_cursor(FakeConsole& f, const std::string& bytes) {
        const std::string seen = f.vt_tail_ + bytes;
        const std::size_t shown = seen.rfind("\x1b[?25h");
        const std::size_t hidden = seen.rfind("\x1b[?25l");
        // The later sequence wins: shown at 0 and hidden at 6 leaves the cursor hidden. With
        // neither present the visibility stays as it was.
        if (shown != std::string::npos || hidden != std::string::npos)
            f.cursor.visible = hidden == std::string::npos || (shown != std::string::npos && shown > hidden);
        // Five bytes are one fewer than the whole sequence, so a split one is completed by the
        // next write and a complete one is not found again.
        f.vt_tail_ = seen.substr(seen.size() - std::min<std::size_t>(seen.size(), 5));
    }
    static bool write(void* ctx, const char* bytes, std::size_t n, std::size_t* written) {
        FakeConsole& f = of(ctx);
        {
            // The lock is held only in this block. A held write waits here before it records
            // anything, and blocked_ tells wait_until_write_blocked that it has arrived.
            std::unique_lock<std::mutex> hold(f.lock_);
            if (f.hold_) {
                f.blocked_ = true;
                f.changed_.notify_all();
                f.changed_.wait(hold, [&] { return !f.hold_; });
                f.blocked_ = false;
            }
        }
        if (f.writes_fail) return false;
        // Makes a partial write: with a limit of 3, "hello" records "hel" and reports 3, and the
        // caller has to send the rest. A limit of 0 means none.
        if (f.write_limit > 0) n = std::min(n, f.write_limit);
        f.writes.emplace_back(bytes, n);
        if (f.vt_interpreted) {
            follow_cursor(f, f.writes.back());
        } else {
            // Each byte counts as one column, with no wrapping and no special treatment of control
            // characters.
            f.window.cursor_x += static_cast<int>(n);
        }
        *written = n;
        return true;
    }
    // Copies an inclusive rectangle of a screen_cols wide source so that its top left lands at x,
    // y. With left 10, top 2, x 0 and y 100, source column 12 of row 3 goes to 2, 101. Cells that
    // fall outside the buffer are dropped.
    static bool write_cells(void* ctx, const ConsoleCell* cells, int left, int top, int right, int bottom, int x,
                            int y) {
        FakeConsole& f = of(ctx);
        if (f.writes_fail) return false;
        // Counts calls, not cells.
        ++f.cell_writes;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                const int bx = x + (c - left);
                const int by = y + (r - top);
                if (bx >= 0 && bx < f.buffer_cols && by >= 0 && by < f.buffer_rows)
                    f.at(bx, by) = cells[static_cast<std::size_t>(r * screen_cols + c)];
            }
        return true;
    }
    static bool fill_cells(void* ctx, int left, int top, int right, int bottom, std::uint16_t attr) {
        FakeConsole& f = of(ctx);
        if (f.writes_fail) return false;
        f.log.push_back("fill");
        // The rectangle is inclusive and clipped to the buffer; one wholly outside fills nothing
        // but is still logged.
        for (int by = std::max(top, 0); by <= std::min(bottom, f.buffer_rows - 1); ++by)
            for (int bx = std::max(left, 0); bx <= std::min(right, f.buffer_cols - 1); ++bx)
                f.at(bx, by) = ConsoleCell{u' ', attr};
        return true;
    }
    // Takes from the front and leaves what does not fit in max for the next call. An empty queue
    // succeeds with a count of 0.
    static bool read_records(void* ctx, ConsoleRecord* out, std::size_t max, std::size_t* count) {
        FakeConsole& f = of(ctx);
        const std::size_t n = std::min(max, f.records.size());
        std::copy_n(f.records.begin(), n, out);
        f.records.erase(f.records.begin(), f.records.begin() + static_cast<std::ptrdiff_t>(n));
        *count = n;
        return true;
    }
    static std::size_t read_bytes(void* ctx, unsigned char* out, std::size_t max) {
        FakeConsole& f = of(ctx);
        const std::size_t n = std::min(max, f.pipe.size());
        std::copy_n(f.pipe.begin(), n, out);
        f.pipe.erase(0, n);
        return n;
    }
    // Pending input goes first, then one wake for each call, then the next script step.
    static ConsoleWait wait(void* ctx, int timeout_ms) {
        FakeConsole& f = of(ctx);
        if (!f.records.empty() || !f.pipe.empty()) return ConsoleWait::Input;
        if (f.wakes > 0) {
            --f.wakes;
            return ConsoleWait::Wake;
        }
        // A loop that waits more often than the script provides for gets Failed instead of
        // hanging.
        if (f.script.empty()) return ConsoleWait::Failed;
        FakeWait w = std::move(f.script.front());
        // The step is moved out and removed before its callback runs, so the callback may change
        // the script.
        f.script.pop_front();
        if (w.before) w.before(f);
        // Only a timeout with a positive limit advances the clock, by the full limit; other
        // results take no time.
        if (w.result == ConsoleWait::Timeout && timeout_ms > 0) f.clock_ms += timeout_ms;
        // Goes ahead of the step's own records, so the reader must pass over it to reach the key.
        if (f.sends_focus && !w.records.empty()) f.records.push_back(ConsoleRecord{});  // kind Other
        for (const ConsoleRecord& r : w.records) {
            f.records.push_back(r);
            // One release follows each press record, even when its repeat count is above 1.
            if (f.sends_releases && r.kind == ConsoleRecordKind::Key && r.key.key_down)
                f.records.push_back(release_of(r));
        }
        f.pipe += w.bytes;
        return w.result;
    }
    static void wake(void* ctx) { ++of(ctx).wakes; }
    static long long now_ms(void* ctx) { return of(ctx).clock_ms; }
    static void write_error(void* ctx, const char* bytes, std::size_t n) { of(ctx).errors.append(bytes, n); }
};

// The entries are positional and must keep the field order of ConsoleCalls. The table holds this
// pointer, so the object must outlive it and stay in place.
ConsoleCalls FakeConsole::calls() {
    using F = FakeConsoleCalls;
    return ConsoleCalls{this,          F::install_control_handler, F::get_mode,      F::set_mode,
                        F::get_output_code_page, F::set_output_code_page, F::get_window, F::get_cursor_shape,
                        F::set_cursor_shape, F::set_cursor_position, F::write, F::write_cells, F::fill_cells,
                        F::read_records, F::read_bytes, F::wait, F::wake, F::now_ms, F::write_error};
}

// Fills the buffer with letters that shift by one on each row, so that misplaced or overwritten
// cells stand out: x 1, y 2 holds 'd'. The window's right and bottom are inclusive, so left 0 and
// width 80 give right 79.
void FakeConsole::set_buffer(int cols, int rows, int left, int top, int width, int height) {
    buffer_cols = cols;
    buffer_rows = rows;
    buffer.assign(static_cast<std::size_t>(cols * rows), ConsoleCell{});
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) at(x, y) = ConsoleCell{static_cast<char16_t>(u'a' + (x + y) % 26), 0x07};
    window.left = left;
    window.top = top;
    window.right = left + width - 1;
    window.bottom = top + height - 1;
    window.cursor_x = 0;
    window.cursor_y = top;
}

// Moves only the window; the cells and the cursor keep their buffer positions. A negative count
// moves it up.
void FakeConsole::scroll(int lines) {
    window.top += lines;
    window.bottom += lines;
}

// Leaves pipe bytes and script steps alone.
void FakeConsole::flush_input() { records.clear(); }

// Row by row: with 80 columns, x 5, y 2 is index 165. Nothing is checked here, so callers clip
// first.
ConsoleCell& FakeConsole::at(int x, int y) { return buffer[static_cast<std::size_t>(y * buffer_cols + x)]; }

const ConsoleCell& FakeConsole::at(int x, int y) const {
    return buffer[static_cast<std::size_t>(y * buffer_cols + x)];
}

// Call this before the write that is to be caught; writes already past the check are not stopped.
void FakeConsole::hold_writes() {
    std::lock_guard<std::mutex> hold(lock_);
    hold_ = true;
}

// Returns once a write is waiting inside the hold, and blocks for as long as none arrives.
void FakeConsole::wait_until_write_blocked() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return blocked_; });
}

void FakeConsole::release_writes() {
    std::lock_guard<std::mutex> hold(lock_);
    hold_ = false;
    changed_.notify_all();
}

// Joins the writes in order, so a comparison need not depend on how the output was split. Under
// write_limit it holds only the accepted parts.
std::string FakeConsole::all_written() const {
    std::string out;
    for (const std::string& w : writes) out += w;
    return out;
}

ConsoleRecord key_record(std::uint16_t vk, char16_t unit, std::uint32_t control_state, std::uint16_t repeat) {
    ConsoleRecord r;
    r.kind = ConsoleRecordKind::Key;
    r.key = ConsoleKeyEvent{true, vk, unit, control_state, repeat};
    return r;
}

// Keeps the key, unit and control state of the press; a release counts once whatever the press
// repeated.
ConsoleRecord release_of(const ConsoleRecord& press) {
    ConsoleRecord r = press;
    r.key.key_down = false;
    r.key.repeat = 1;
    return r;
}

ConsoleRecord size_record() {
    ConsoleRecord r;
    r.kind = ConsoleRecordKind::BufferSize;
    return r;
}

// One press for each byte, with virtual key 0, so a multibyte character takes several records. The
// unsigned cast makes byte 0xC3 the unit 0x00C3, not 0xFFC3 where char is signed.
std::vector<ConsoleRecord> vt_records(const std::string& bytes) {
    std::vector<ConsoleRecord> out;
    for (char c : bytes) out.push_back(key_record(0, static_cast<char16_t>(static_cast<unsigned char>(c))));
    return out;
}
