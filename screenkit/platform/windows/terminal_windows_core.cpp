// The Windows back end's logic over the console calls.
#include "terminal_windows_core.h"

#include <algorithm>
#include <string_view>

#include "caps_decision.h"
#include "cp437.h"
#include "cursor_moves.h"
#include "reasons.h"
#include "restore_bytes.h"
#include "size_notice.h"
#include "suspend_key.h"
#include "text_style.h"

namespace {

// With nothing else to wait for, the window's size is looked at this often:
// older consoles send no size record when only the window changes.
constexpr int size_check_ms = 250;

// Saves and restores the cursor: a console that interprets it leaves the
// cursor where it was, one that stores the characters moves it on.
constexpr std::string_view vt_probe = "\x1b" "7" "\x1b" "8";

// The colour bits of a console attribute.
constexpr std::uint16_t colour_bits = 0xFF;

// ---- writing ---------------------------------------------------------------

bool write_all(WindowsConsole& wc, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t written = 0;
        if (!wc.calls.write(wc.calls.ctx, bytes.data(), bytes.size(), &written) || written == 0) return false;
        bytes.remove_prefix(std::min(written, bytes.size()));
        if (wc.restored.load()) return true;  // the rest is dropped
    }
    return true;
}

// Writes unless the console was restored; false when the console is gone.
// The count of writes under way tells a restore on another thread to leave
// its bytes out; each side looks at the other's flag after setting its own.
bool send(WindowsConsole& wc, std::string_view bytes) {
    wc.writes_in_flight.fetch_add(1);
    const bool ok = wc.restored.load() || write_all(wc, bytes);
    wc.writes_in_flight.fetch_sub(1);
    return ok;
}

// ---- the window and the cell path ----------------------------------------------

bool window_of(WindowsConsole& wc, ConsoleWindow& w) {
    return wc.calls.get_window(wc.calls.ctx, &w) && w.right >= w.left && w.bottom >= w.top;
}

// The window's size, read before each frame: a change repaints all.
void take_window_size(WindowsConsole& wc) {
    ConsoleWindow w{};
    TerminalCaps& caps = wc.renderer.caps;
    const bool known = window_of(wc, w);
    const int rows = known ? w.bottom - w.top + 1 : screen_rows;
    const int cols = known ? w.right - w.left + 1 : screen_cols;
    if (rows == caps.rows && cols == caps.cols) return;
    caps.rows = rows;
    caps.cols = cols;
    renderer_invalidate(wc.renderer);
    wc.shown.valid = false;
    wc.size_notice_shown = false;
}

// The PC attribute as the console shows it: as it is with colour; without,
// in the console's own colours, with any background as reverse video (those
// colours swapped) and other foregrounds as bold (bright), as the VT path
// draws them. The console's reverse-video attribute is not used: consoles
// before Windows 10 (those that get this path) draw it only for double-byte
// code pages, and Wine's not at all.
std::uint16_t cell_attr(const WindowsConsole& wc, std::uint8_t attr) {
    if (wc.renderer.caps.colour) return attr;
    const TextStyle style = style_for(wc.renderer.caps, attr);
    const std::uint16_t own = wc.saved.text_attr & colour_bits;
    std::uint16_t out = own;
    if (style.reverse) out = static_cast<std::uint16_t>(((own & 0x0F) << 4) | ((own >> 4) & 0x0F));
    if (style.bold) out |= win_console::intensity;
    return out;
}

bool same_cell(const ConsoleCell& a, const ConsoleCell& b) { return a.ch == b.ch && a.attr == b.attr; }

bool set_cursor_shape(WindowsConsole& wc, bool visible) {
    ConsoleCursorShape shape = wc.saved.cursor;
    shape.visible = visible;
    wc.saved.cursor_changed.store(true);
    return wc.calls.set_cursor_shape(wc.calls.ctx, shape);
}

// A rectangle of the screen buffer, inclusive, in buffer coordinates.
struct BufferRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

bool fill_blank(WindowsConsole& wc, int left, int top, int right, int bottom) {
    if (left > right || top > bottom) return true;
    const auto own = static_cast<std::uint16_t>(wc.saved.text_attr & colour_bits);
    return wc.calls.fill_cells(wc.calls.ctx, left, top, right, bottom, own);
}

// Blanks the part of `area` outside `keep`, in the console's own colours:
// the bands above and below keep, then those beside it.
bool blank_outside(WindowsConsole& wc, const BufferRect& area, const BufferRect& keep) {
    const int mid_top = std::max(area.top, keep.top);
    const int mid_bottom = std::min(area.bottom, keep.bottom);
    return fill_blank(wc, area.left, area.top, area.right, std::min(area.bottom, keep.top - 1)) &&
           fill_blank(wc, area.left, std::max(area.top, keep.bottom + 1), area.right, area.bottom) &&
           (mid_top > mid_bottom ||
            (fill_blank(wc, area.left, mid_top, std::min(area.right, keep.left - 1), mid_bottom) &&
             fill_blank(wc, std::max(area.left, keep.right + 1), mid_top, area.right, mid_bottom)));
}

// The changed part of the model in one write_cells, then the cursor. A
// frame drawn whole first blanks the window around it (a window larger
// than 80x25 keeps the shell's text otherwise) and what remains of the
// frame before where the window moved over the buffer (it scrolled, or the
// user scrolled it), so that one frame is in the buffer.
bool present_cells(WindowsConsole& wc, const ScreenModel& screen) {
    ConsoleWindow win{};
    if (!window_of(wc, win)) return false;
    ShownCells& shown = wc.shown;
    const int rows = std::min(screen_rows, win.bottom - win.top + 1);
    const int cols = std::min(screen_cols, win.right - win.left + 1);
    if (rows != shown.rows || cols != shown.cols || win.left != shown.window.left || win.top != shown.window.top)
        shown.valid = false;
    const bool whole = !shown.valid;
    if (whole) {
        const BufferRect frame{win.left, win.top, win.left + cols - 1, win.top + rows - 1};
        const BufferRect before{shown.window.left, shown.window.top, shown.window.left + shown.cols - 1,
                                shown.window.top + shown.rows - 1};
        if (!blank_outside(wc, BufferRect{win.left, win.top, win.right, win.bottom}, frame) ||
            (shown.rows > 0 && !blank_outside(wc, before, frame)))
            return false;
    }
    shown.window = win;
    shown.rows = rows;
    shown.cols = cols;

    std::array<ConsoleCell, screen_rows * screen_cols> cells{};
    int top = rows, bottom = -1, left = cols, right = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = screen.at(r + 1, c + 1);
            const std::size_t i = static_cast<std::size_t>(r * screen_cols + c);
            cells[i].ch = static_cast<char16_t>(cp437_unicode[cell.glyph]);
            cells[i].attr = cell_attr(wc, cell.attr);
            if (!whole && same_cell(shown.cells[i], cells[i])) continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    if (bottom >= 0 &&
        !wc.calls.write_cells(wc.calls.ctx, cells.data(), left, top, right, bottom, win.left + left, win.top + top))
        return false;
    shown.cells = cells;
    shown.valid = true;

    // The cursor: hidden first so that it never shows on its way.
    const int visible = screen.cursor_visible ? 1 : 0;
    if (visible == 0 && shown.cursor_visible != 0 && !set_cursor_shape(wc, false)) return false;
    const int row = std::min(screen.row, rows);
    const int col = std::min(screen.col, cols);  // past the end of the row: at its last column
    if ((whole || row != shown.cursor_row || col != shown.cursor_col || visible != shown.cursor_visible) &&
        !wc.calls.set_cursor_position(wc.calls.ctx, win.left + col - 1, win.top + row - 1))
        return false;
    if (visible == 1 && shown.cursor_visible != 1 && !set_cursor_shape(wc, true)) return false;
    shown.cursor_row = row;
    shown.cursor_col = col;
    shown.cursor_visible = visible;
    return true;
}

// The cursor to column 1 of the row below what was drawn (scrolling when
// that is the window's last row), or to the top when nothing was.
void to_fresh_row(WindowsConsole& wc) {
    const int row = wc.drawn_rows;
    if (wc.path == OutputPath::Vt) {
        ByteBuffer<32> bytes;
        add_fresh_row(bytes, row);
        (void)send(wc, bytes.view());
        return;
    }
    ConsoleWindow win{};
    if (!window_of(wc, win)) return;
    if (row == 0) {
        (void)wc.calls.set_cursor_position(wc.calls.ctx, win.left, win.top);
        return;
    }
    if (wc.calls.set_cursor_position(wc.calls.ctx, win.left, win.top + row - 1)) (void)send(wc, "\r\n");
}

// The model on the console by the path chosen at start.
bool show(WindowsConsole& wc, const ScreenModel& screen) {
    const bool ok = wc.path == OutputPath::Vt ? send(wc, render(wc.renderer, screen)) : present_cells(wc, screen);
    wc.drawn_rows = last_drawn_row(screen, wc.renderer.caps.rows, wc.renderer.caps.cols);
    return ok;
}

// ---- start ---------------------------------------------------------------------

// True when the console interprets VT sequences: the probe leaves the
// cursor where it was.
bool console_interprets_vt(WindowsConsole& wc) {
    ConsoleWindow before{};
    ConsoleWindow after{};
    if (!wc.calls.get_window(wc.calls.ctx, &before) || !write_all(wc, vt_probe) ||
        !wc.calls.get_window(wc.calls.ctx, &after))
        return false;
    return before.cursor_x == after.cursor_x && before.cursor_y == after.cursor_y;
}

// The VT path where the console takes the VT mode and UTF-8 and interprets
// the probe; the cell path, with the mode and code page as they were,
// otherwise.
void choose_output_path(WindowsConsole& wc) {
    SavedConsole& saved = wc.saved;
    const ConsoleCalls& calls = wc.calls;
    wc.path = OutputPath::Cells;
    if (!calls.get_mode(calls.ctx, ConsoleStream::Output, &saved.out_mode)) return;
    saved.out_code_page = calls.get_output_code_page(calls.ctx);
    const std::uint32_t vt_mode = saved.out_mode | win_console::processed_output | win_console::vt_processing;
    saved.out_mode_changed.store(true);
    if (!calls.set_mode(calls.ctx, ConsoleStream::Output, vt_mode)) {
        saved.out_mode_changed.store(false);
        return;
    }
    if (saved.out_code_page != win_console::utf8_code_page) {
        saved.out_code_page_changed.store(true);
        if (!calls.set_output_code_page(calls.ctx, win_console::utf8_code_page))
            saved.out_code_page_changed.store(false);
    }
    std::uint32_t now_mode = 0;
    if (calls.get_mode(calls.ctx, ConsoleStream::Output, &now_mode) && (now_mode & win_console::vt_processing) &&
        calls.get_output_code_page(calls.ctx) == win_console::utf8_code_page && console_interprets_vt(wc)) {
        wc.path = OutputPath::Vt;
        return;
    }
    (void)calls.set_mode(calls.ctx, ConsoleStream::Output, saved.out_mode);
    saved.out_mode_changed.store(false);
    if (saved.out_code_page_changed.load()) (void)calls.set_output_code_page(calls.ctx, saved.out_code_page);
    saved.out_code_page_changed.store(false);
}

// Console keys without echo, line editing or Ctrl-C processing, as VT
// sequences where the console offers them.
void set_input_mode(WindowsConsole& wc) {
    SavedConsole& saved = wc.saved;
    const ConsoleCalls& calls = wc.calls;
    if (!calls.get_mode(calls.ctx, ConsoleStream::Input, &saved.in_mode)) return;
    const std::uint32_t raw = (saved.in_mode & ~(win_console::echo_input | win_console::line_input |
                                                  win_console::processed_input | win_console::mouse_input)) |
                              win_console::window_input;
    saved.in_mode_changed.store(true);
    if (!calls.set_mode(calls.ctx, ConsoleStream::Input, raw | win_console::vt_input) &&
        !calls.set_mode(calls.ctx, ConsoleStream::Input, raw))
        saved.in_mode_changed.store(false);
}

// ---- input -------------------------------------------------------------------------

void feed(WindowsConsole& wc, const unsigned char* bytes, std::size_t n) {
    if (n == 0) return;
    pump_feed(wc.pump, bytes, n, wc.calls.now_ms(wc.calls.ctx));
}

bool records_pending(const WindowsConsole& wc) { return wc.pending.next < wc.pending.count; }

// Feeds the pending records' presses as far as the decoder has room, as
// one burst; a press that does not fit waits with the rest.
void feed_pending(WindowsConsole& wc) {
    PendingRecords& p = wc.pending;
    const std::size_t space = pump_space(wc.pump);
    unsigned char bytes[sizeof(KeyDecoder::buf)];
    std::size_t len = 0;
    while (p.next < p.count) {
        const ConsoleRecord& rec = p.records[p.next];
        if (rec.kind == ConsoleRecordKind::BufferSize) wc.size_changed = true;
        if (rec.kind == ConsoleRecordKind::Key && !p.translated) {
            p.press = key_event_press(wc.translator, rec.key);
            p.presses_left = p.press.len == 0 ? 0 : key_event_presses(rec.key);
            p.translated = true;
        }
        while (p.presses_left > 0 && len + p.press.len <= space) {
            std::copy(p.press.bytes, p.press.bytes + p.press.len, bytes + len);
            len += p.press.len;
            --p.presses_left;
        }
        if (p.presses_left > 0) break;
        ++p.next;
        p.translated = false;
    }
    feed(wc, bytes, len);
}

void read_console(WindowsConsole& wc) {
    PendingRecords& p = wc.pending;
    std::size_t count = 0;
    if (!wc.calls.read_records(wc.calls.ctx, p.records.data(), p.records.size(), &count)) {
        wc.pump.input_ended = true;
        return;
    }
    p.count = std::min(count, p.records.size());
    p.next = 0;
    p.translated = false;
    feed_pending(wc);
}

void read_pipe(WindowsConsole& wc) {
    unsigned char bytes[sizeof(KeyDecoder::buf)];
    const std::size_t n = wc.calls.read_bytes(wc.calls.ctx, bytes, pump_space(wc.pump));
    if (n == 0) {
        wc.pump.input_ended = true;
        return;
    }
    feed(wc, bytes, n);
}

// Waits up to timeout_ms (wait_forever: no limit) for input or a control
// event, and takes what arrived; records already read go first, with no
// wait, unless a Ctrl-Break came. False when the key pump should stop for
// the back end: a control event, the end of input, or a while with nothing
// to do, after which the window is looked at (older consoles send no size
// record when only the window changes).
bool wait_input(WindowsConsole& wc, int timeout_ms) {
    if (wc.pending_break.load() > 0) return false;  // it goes before the records read
    if (records_pending(wc)) {
        if (pump_space(wc.pump) >= key_sequence_max) feed_pending(wc);
        return !wc.size_changed;
    }
    if (wc.pump.input_ended) return false;
    const bool idle = timeout_ms == wait_forever;
    switch (wc.calls.wait(wc.calls.ctx, idle ? size_check_ms : timeout_ms)) {
        case ConsoleWait::Input:
            if (wc.console_input) {
                read_console(wc);
            } else {
                read_pipe(wc);
            }
            return !wc.pump.input_ended && !wc.size_changed;
        case ConsoleWait::Failed:
            wc.pump.input_ended = true;
            return false;
        case ConsoleWait::Wake: return false;
        case ConsoleWait::Timeout:
            if (!idle) return true;
            wc.size_changed = true;
            return false;
    }
    return true;
}

}  // namespace

bool console_start(WindowsConsole& wc, const WindowsStartFacts& facts) {
    // The handler first: a Ctrl-Break or a close from here on restores
    // whatever has been changed.
    if (!wc.calls.install_control_handler(wc.calls.ctx)) return false;
    ConsoleCursorShape cursor{};
    if (wc.calls.get_cursor_shape(wc.calls.ctx, &cursor)) wc.saved.cursor = cursor;
    ConsoleWindow window{};
    if (wc.calls.get_window(wc.calls.ctx, &window)) wc.saved.text_attr = window.attributes;
    choose_output_path(wc);
    wc.console_input = facts.console_input;
    if (wc.console_input) set_input_mode(wc);

    // The same decisions as on POSIX, from what is known here: output is
    // UTF-8; a line feed may return to column 1 (consoles differ, and some
    // accept DISABLE_NEWLINE_AUTO_RETURN without honouring it), so moves
    // down use CSI B; the repeat sequence is never probed, so never sent.
    TerminalFacts caps_facts;
    caps_facts.utf8_locale = true;
    caps_facts.no_color = facts.no_color;
    caps_facts.tty_adds_cr = true;
    wc.renderer.caps = decide_caps(caps_facts);
    wc.pump.decoder.utf8 = true;
    wc.renderer.caps.rows = 0;  // unknown: the first frame reads the window
    take_window_size(wc);
    renderer_invalidate(wc.renderer);
    return true;
}

bool console_present(WindowsConsole& wc, const ScreenModel& screen) {
    if (wc.restored.load()) return true;
    take_window_size(wc);
    const TerminalCaps& caps = wc.renderer.caps;
    const SizeNeeded need = entry_line_needs(screen, caps.rows, caps.cols);
    if (need.any() && !wc.ending) {
        if (wc.size_notice_shown) return true;
        wc.size_notice_shown = true;
        // The notice is a screen of its own: blank, its line at the top.
        static ScreenModel notice;
        notice = ScreenModel{};
        const SizeNoticeText text = size_notice_text(need, caps.rows, caps.cols);
        for (std::size_t i = 0; i < text.len; ++i)
            notice.at(1, static_cast<int>(i) + 1).glyph = static_cast<std::uint8_t>(text.data[i]);
        return show(wc, notice);
    }
    wc.size_notice_shown = false;
    return show(wc, screen);
}

KeyWait console_wait_key(WindowsConsole& wc, const ScreenModel& screen, KeyUnit unit) {
    if (!console_present(wc, screen)) return {WaitEnd::ConsoleGone, {}};
    for (;;) {
        if (wc.pending_break.load() > 0) {
            // The console flushed its input for the Ctrl-Break: what was
            // read before it and not yet handed out goes the same way.
            wc.pending_break.fetch_sub(1);
            wc.pending = PendingRecords{};
            decoder_discard(wc.pump.decoder);
            return {WaitEnd::Key, plain_key(KeyCode::CtrlBreak)};
        }
        if (wc.size_changed) {
            wc.size_changed = false;
            if (!console_present(wc, screen)) return {WaitEnd::ConsoleGone, {}};
        }
        const PumpStep step = pump_next(
            wc.pump, unit, [&] { return wc.calls.now_ms(wc.calls.ctx); },
            [&](int timeout_ms) { return wait_input(wc, timeout_ms); });
        if (step.status == PumpStatus::Key) {
            // No job control here: Ctrl-Z is an ordinary control key.
            return {WaitEnd::Key, without_job_control(step.key)};
        }
        // No replies are asked for here; a Ctrl-Break goes first.
        if (step.status != PumpStatus::Wait || wc.pending_break.load() > 0) continue;
        if (wc.pending_ctrl_c.load() > 0) {
            wc.pending_ctrl_c.fetch_sub(1);
            return {WaitEnd::Key, plain_key(KeyCode::CtrlC)};
        }
        // Input ended and the pump has handed out all it held.
        if (wc.pump.input_ended && !records_pending(wc)) return {WaitEnd::InputClosed, {}};
    }
}

bool console_bell(WindowsConsole& wc, const ScreenModel& screen) {
    if (!console_present(wc, screen)) return false;
    return !pump_bell_due(wc.pump) || send(wc, "\a");
}

void console_restore(WindowsConsole& wc) {
    if (wc.restored.exchange(true)) return;
    SavedConsole& s = wc.saved;
    const ConsoleCalls& calls = wc.calls;
    if (s.in_mode_changed.load()) (void)calls.set_mode(calls.ctx, ConsoleStream::Input, s.in_mode);
    if (s.out_mode_changed.load()) {
        if (wc.path == OutputPath::Vt && wc.writes_in_flight.load() == 0) {
            std::string_view bytes = s.cursor.visible ? restore_output_bytes : restore_output_bytes_cursor_hidden;
            std::size_t written = 0;
            while (!bytes.empty() && calls.write(calls.ctx, bytes.data(), bytes.size(), &written) && written > 0)
                bytes.remove_prefix(std::min(written, bytes.size()));
        }
        (void)calls.set_mode(calls.ctx, ConsoleStream::Output, s.out_mode);
    }
    if (s.cursor_changed.load()) (void)calls.set_cursor_shape(calls.ctx, s.cursor);
    if (s.out_code_page_changed.load()) (void)calls.set_output_code_page(calls.ctx, s.out_code_page);
}

void console_end(WindowsConsole& wc, const ScreenModel& screen) {
    wc.ending = true;
    (void)console_present(wc, screen);
    console_restore(wc);
}

void console_leave(WindowsConsole& wc, const ScreenModel* screen, const char* reason) {
    if (screen != nullptr && console_present(wc, *screen)) to_fresh_row(wc);
    console_restore(wc);
    console_message(wc, reason);
}

void console_message(WindowsConsole& wc, const char* reason) {
    const MessageLine line = message_line(wc.name, reason);
    wc.calls.write_error(wc.calls.ctx, line.data.data(), line.len);
}

bool console_control(WindowsConsole& wc, ControlEvent event) {
    switch (event) {
        case ControlEvent::CtrlC:
            wc.pending_ctrl_c.fetch_add(1);
            wc.calls.wake(wc.calls.ctx);
            return false;
        case ControlEvent::CtrlBreak:
            wc.pending_break.fetch_add(1);
            wc.calls.wake(wc.calls.ctx);
            return false;
        case ControlEvent::Close: break;
    }
    console_restore(wc);
    return true;
}
