// Windows console back end. Output takes one of two paths, chosen by what
// the console proves at start:
//   - a console that interprets VT sequences gets the shared renderer's
//     bytes, in UTF-8, one WriteFile per screen;
//   - a console that takes the VT mode without interpreting the sequences
//     (as Wine's does) gets the model's cells through WriteConsoleOutputW,
//     whose attributes are the PC attributes as they are, and the cursor
//     through the console API;
//   - a console that refuses the VT mode (Windows before 10) is no start:
//     one line on standard error and status 1.
// Input is read as console key events and turned into the key sequences
// the shared decoder knows. Every mode, code page and cursor setting
// changed at start is put back on every way out.
//
// Besides what the renderer sends, the VT path emits:
//   ESC 7 ESC 8                        the probe at start (save and restore the cursor)
//   ESC [ m ESC [ ? 7 h ESC [ ? 25 h   default colours, autowrap, cursor at exit
//   BEL                                the bell (both paths)
#include "terminal.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "caps_decision.h"
#include "cp437.h"
#include "key_decoder.h"
#include "key_event_bytes.h"
#include "renderer.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

namespace {

// The status a process ended by its console closing gets on Windows.
constexpr UINT console_closed_status = 0xC000013A;
// Input records taken per read, at most.
constexpr DWORD records_per_read = 64;
// Bytes taken per read from a pipe or file.
constexpr DWORD chunk_size = 4096;
// An idle time past every decoder wait.
constexpr int idle_forever = 1 << 30;

constexpr std::string_view restore_bytes = "\x1b[m\x1b[?7h\x1b[?25h";
// Saves and restores the cursor: a console that interprets it leaves the
// cursor where it was, one that stores the characters moves it on.
constexpr std::string_view vt_probe = "\x1b" "7" "\x1b" "8";

// Attributes drawn with NO_COLOR set on the cell path: reverse video stays,
// the emphasis becomes bright white instead of blue.
constexpr WORD plain_attr = 0x07;
constexpr WORD plain_reverse_attr = 0x70;
constexpr WORD plain_emphasis_attr = 0x0F;

enum class OutputPath { Vt, Cells };

// What the console looked like before start, and what was changed.
struct SavedConsole {
    DWORD out_mode = 0;
    DWORD in_mode = 0;
    UINT out_cp = 0;
    CONSOLE_CURSOR_INFO cursor{};
    bool out_mode_changed = false;
    bool cursor_changed = false;
    bool in_mode_changed = false;
    bool out_cp_changed = false;
};

// Keys from a pipe or file: a thread blocks in ReadFile and hands over one
// read (one burst) at a time, so that the main thread can wait with a
// timeout as it does on the console.
struct ChunkReader {
    HANDLE ready = nullptr;  // a chunk (or the end) is there
    HANDLE taken = nullptr;  // the main thread took all of it
    unsigned char data[chunk_size]{};
    DWORD len = 0;
    DWORD offset = 0;  // bytes of data already fed to the decoder
    bool at_end = false;
    bool holding = false;  // main thread: a chunk is being fed
};

// What the cell path last put on the console.
struct ShownCells {
    std::array<CHAR_INFO, screen_rows * screen_cols> cells{};
    bool valid = false;
    SMALL_RECT window{};  // where in the screen buffer the window stood
    int rows = 0;         // the part of the model shown: the window, clipped to 80x25
    int cols = 0;
    int cursor_row = 0;
    int cursor_col = 0;
    int cursor_visible = -1;
};

// Everything the back end knows. The control handler runs on a thread of
// its own; it touches only the atomics, the events and, under the lock,
// the restore.
struct TerminalState {
    OutputPath path = OutputPath::Vt;
    Renderer renderer;  // the VT path; its caps also hold the window size and colour choice
    ShownCells shown;   // the cell path
    KeyDecoder decoder;
    KeyEventTranslator translator;
    SavedConsole saved;
    ChunkReader reader;
    const char* name = "";
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    bool console_input = false;
    bool input_ended = false;
    long long partial_since_ms = -1;  // when the decoder last ran out of bytes mid-sequence

    HANDLE wake = nullptr;  // set by the control handler
    std::atomic<int> pending_ctrl_c{0};
    std::atomic<int> pending_break{0};
    CRITICAL_SECTION output_lock;
    bool restored = false;  // under output_lock
};

TerminalState state;

long long now_ms() { return static_cast<long long>(GetTickCount64()); }

// Writes everything; false when the console is gone.
bool write_handle(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void write_error_line(const char* reason) {
    char message[160];
    int n = std::snprintf(message, sizeof message, "%s: %s\n", state.name, reason);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (n > 0 && err != nullptr && err != INVALID_HANDLE_VALUE)
        (void)write_handle(err, std::string_view(message, static_cast<std::size_t>(n)));
}

// Puts back the console as it was, once; later output is dropped.
void restore_console() {
    EnterCriticalSection(&state.output_lock);
    if (!state.restored) {
        state.restored = true;
        SavedConsole& s = state.saved;
        if (s.out_mode_changed) {
            if (state.path == OutputPath::Vt) (void)write_handle(state.out, restore_bytes);
            SetConsoleMode(state.out, s.out_mode);
        }
        if (s.cursor_changed) SetConsoleCursorInfo(state.out, &s.cursor);
        if (s.in_mode_changed) SetConsoleMode(state.in, s.in_mode);
        if (s.out_cp_changed) SetConsoleOutputCP(s.out_cp);
    }
    LeaveCriticalSection(&state.output_lock);
}

// Writes under the lock unless the console was already restored.
bool write_out(std::string_view bytes) {
    EnterCriticalSection(&state.output_lock);
    bool ok = state.restored || write_handle(state.out, bytes);
    LeaveCriticalSection(&state.output_lock);
    return ok;
}

[[noreturn]] void console_gone() {
    restore_console();
    ExitProcess(1);
}

[[noreturn]] void refuse_to_start(const char* reason) {
    write_error_line(reason);
    ExitProcess(1);
}

BOOL WINAPI on_console_control(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
            state.pending_ctrl_c.fetch_add(1);
            SetEvent(state.wake);
            return TRUE;
        case CTRL_BREAK_EVENT:
            state.pending_break.fetch_add(1);
            SetEvent(state.wake);
            return TRUE;
        default:  // the console closed, the user logs off, the system shuts down
            restore_console();
            ExitProcess(console_closed_status);
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    restore_console();
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI read_chunks(LPVOID) {
    ChunkReader& r = state.reader;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(state.in, r.data, chunk_size, &n, nullptr) || n == 0) {
            r.len = 0;
            r.at_end = true;
            SetEvent(r.ready);
            return 0;
        }
        r.len = n;
        SetEvent(r.ready);
        WaitForSingleObject(r.taken, INFINITE);
    }
}

void update_size() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    TerminalCaps& caps = state.renderer.caps;
    if (GetConsoleScreenBufferInfo(state.out, &info) && info.srWindow.Right >= info.srWindow.Left &&
        info.srWindow.Bottom >= info.srWindow.Top) {
        caps.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
        caps.cols = info.srWindow.Right - info.srWindow.Left + 1;
    } else {
        caps.rows = screen_rows;
        caps.cols = screen_cols;
    }
}

WORD cell_attr(std::uint8_t attr) {
    if (state.renderer.caps.colour) return attr;
    if (attr & 0x70) return plain_reverse_attr;
    return attr == normal_attr ? plain_attr : plain_emphasis_attr;
}

// The cell path: the changed part of the model in one WriteConsoleOutputW,
// then the cursor.
bool present_cells(const ScreenModel& screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(state.out, &info)) return false;
    ShownCells& shown = state.shown;
    const int rows = std::min(screen_rows, static_cast<int>(info.srWindow.Bottom - info.srWindow.Top + 1));
    const int cols = std::min(screen_cols, static_cast<int>(info.srWindow.Right - info.srWindow.Left + 1));
    const SMALL_RECT& win = info.srWindow;
    if (rows != shown.rows || cols != shown.cols || win.Left != shown.window.Left || win.Top != shown.window.Top)
        shown.valid = false;
    shown.window = win;
    shown.rows = rows;
    shown.cols = cols;

    std::array<CHAR_INFO, screen_rows * screen_cols> cells;
    int top = rows, bottom = -1, left = cols, right = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = screen.at(r + 1, c + 1);
            CHAR_INFO& out = cells[static_cast<std::size_t>(r * screen_cols + c)];
            out.Char.UnicodeChar = static_cast<WCHAR>(cp437_unicode[cell.glyph]);
            out.Attributes = cell_attr(cell.attr);
            const CHAR_INFO& before = shown.cells[static_cast<std::size_t>(r * screen_cols + c)];
            if (shown.valid && before.Char.UnicodeChar == out.Char.UnicodeChar &&
                before.Attributes == out.Attributes)
                continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    if (bottom >= 0) {
        SMALL_RECT region{static_cast<SHORT>(info.srWindow.Left + left), static_cast<SHORT>(info.srWindow.Top + top),
                          static_cast<SHORT>(info.srWindow.Left + right),
                          static_cast<SHORT>(info.srWindow.Top + bottom)};
        if (!WriteConsoleOutputW(state.out, cells.data(), COORD{screen_cols, screen_rows},
                                 COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, &region))
            return false;
    }
    shown.cells = cells;
    shown.valid = true;

    // The cursor: hidden first so that it never shows on its way.
    const int visible = screen.cursor_visible ? 1 : 0;
    CONSOLE_CURSOR_INFO cursor = state.saved.cursor;
    if (visible == 0 && shown.cursor_visible != 0) {
        cursor.bVisible = FALSE;
        if (!SetConsoleCursorInfo(state.out, &cursor)) return false;
        state.saved.cursor_changed = true;
    }
    const int row = std::min(screen.row, rows);
    const int col = std::min(screen.col, cols);  // past the end of the row: at its last column
    if (row != shown.cursor_row || col != shown.cursor_col || visible != shown.cursor_visible) {
        COORD at{static_cast<SHORT>(info.srWindow.Left + col - 1), static_cast<SHORT>(info.srWindow.Top + row - 1)};
        if (!SetConsoleCursorPosition(state.out, at)) return false;
    }
    if (visible == 1 && shown.cursor_visible != 1) {
        cursor.bVisible = TRUE;
        if (!SetConsoleCursorInfo(state.out, &cursor)) return false;
        state.saved.cursor_changed = true;
    }
    shown.cursor_row = row;
    shown.cursor_col = col;
    shown.cursor_visible = visible;
    return true;
}

void present(const ScreenModel& screen) {
    bool ok = true;
    if (state.path == OutputPath::Vt) {
        ok = write_out(render(state.renderer, screen));
    } else {
        EnterCriticalSection(&state.output_lock);
        ok = state.restored || present_cells(screen);
        LeaveCriticalSection(&state.output_lock);
    }
    if (!ok) console_gone();
}

// A window-size change: repaint all when the visible size differs.
void resized(const ScreenModel& screen) {
    const int rows = state.renderer.caps.rows;
    const int cols = state.renderer.caps.cols;
    update_size();
    if (rows == state.renderer.caps.rows && cols == state.renderer.caps.cols) return;
    renderer_invalidate(state.renderer);
    state.shown.valid = false;
    present(screen);
}

// True when the console interprets VT sequences: the probe leaves the
// cursor where it was.
bool console_interprets_vt() {
    CONSOLE_SCREEN_BUFFER_INFO before{};
    CONSOLE_SCREEN_BUFFER_INFO after{};
    if (!GetConsoleScreenBufferInfo(state.out, &before) || !write_handle(state.out, vt_probe) ||
        !GetConsoleScreenBufferInfo(state.out, &after))
        return false;
    return before.dwCursorPosition.X == after.dwCursorPosition.X &&
           before.dwCursorPosition.Y == after.dwCursorPosition.Y;
}

[[noreturn]] void input_closed(const ScreenModel& screen) {
    ScreenModel shown = screen;
    shown.cursor_visible = true;
    present(shown);
    restore_console();
    write_error_line("input closed");
    std::exit(1);
}

void feed(const unsigned char* bytes, std::size_t n) {
    if (n == 0) return;
    decoder_feed(state.decoder, bytes, n);
    state.partial_since_ms = -1;
}

// Reads what the console has: key events as bytes (one read, one burst),
// a size change as a repaint.
void read_console(const ScreenModel& screen) {
    // As many records as the decoder surely has room for (unless the
    // console reports keys repeated).
    const std::size_t space = decoder_space(state.decoder);
    if (space < key_sequence_max) return;  // the keys already there go first
    INPUT_RECORD records[records_per_read];
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(records_per_read, space / key_sequence_max));
    DWORD count = 0;
    if (!ReadConsoleInputW(state.in, records, wanted, &count)) {
        state.input_ended = true;
        return;
    }
    static unsigned char bytes[records_per_read * key_event_bytes_max];
    std::size_t len = 0;
    bool size_event = false;
    for (DWORD i = 0; i < count; ++i) {
        const INPUT_RECORD& rec = records[i];
        if (rec.EventType == WINDOW_BUFFER_SIZE_EVENT) size_event = true;
        if (rec.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
        ConsoleKeyEvent ev;
        ev.key_down = k.bKeyDown != 0;
        ev.virtual_key = k.wVirtualKeyCode;
        ev.unit = static_cast<char16_t>(k.uChar.UnicodeChar);
        ev.control_state = k.dwControlKeyState;
        ev.repeat = k.wRepeatCount;
        len += key_event_bytes(state.translator, ev, reinterpret_cast<char*>(bytes + len));
    }
    feed(bytes, std::min(len, decoder_space(state.decoder)));
    if (size_event) resized(screen);
}

// Feeds the pipe chunk being held, as far as the decoder has room.
void feed_chunk() {
    ChunkReader& r = state.reader;
    if (r.at_end) {
        state.input_ended = true;
        r.holding = false;
        return;
    }
    std::size_t n = std::min<std::size_t>(r.len - r.offset, decoder_space(state.decoder));
    feed(r.data + r.offset, n);
    r.offset += static_cast<DWORD>(n);
    if (r.offset == r.len) {
        r.holding = false;
        r.offset = 0;
        SetEvent(r.taken);
    }
}

// Waits up to timeout_ms (INFINITE: no limit) for input or a control
// event, and takes what arrived.
void wait_input(const ScreenModel& screen, DWORD timeout_ms) {
    if (!state.console_input && state.reader.holding) {
        feed_chunk();
        return;
    }
    HANDLE handles[2] = {state.console_input ? state.in : state.reader.ready, state.wake};
    DWORD which = WaitForMultipleObjects(2, handles, FALSE, timeout_ms);
    if (which == WAIT_OBJECT_0) {
        if (state.console_input) {
            read_console(screen);
        } else {
            state.reader.holding = true;
            feed_chunk();
        }
    } else if (which == WAIT_FAILED) {
        state.input_ended = true;
    }
}

}  // namespace

Terminal& process_terminal() {
    static Terminal terminal;
    return terminal;
}

void Terminal::start(const char* program_name) {
    state.name = program_name;
    InitializeCriticalSection(&state.output_lock);
    state.in = GetStdHandle(STD_INPUT_HANDLE);
    state.out = GetStdHandle(STD_OUTPUT_HANDLE);
    SavedConsole& saved = state.saved;
    TerminalCaps& caps = state.renderer.caps;

    // Output: a console that takes the VT mode, or no start at all. The VT
    // path where it also takes UTF-8 and interprets the probe; the cell path
    // otherwise, with the output mode as it was.
    if (state.out == nullptr || state.out == INVALID_HANDLE_VALUE || !GetConsoleMode(state.out, &saved.out_mode) ||
        !GetConsoleCursorInfo(state.out, &saved.cursor))
        refuse_to_start("standard output is not a console");
    const DWORD vt_out = saved.out_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    DWORD now_mode = 0;
    saved.out_cp = GetConsoleOutputCP();
    state.path = OutputPath::Cells;
    if (!SetConsoleMode(state.out, vt_out)) refuse_to_start("the console cannot process terminal sequences");
    saved.out_mode_changed = true;
    if (saved.out_cp != CP_UTF8) saved.out_cp_changed = SetConsoleOutputCP(CP_UTF8) != 0;
    if (GetConsoleMode(state.out, &now_mode) && (now_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
        GetConsoleOutputCP() == CP_UTF8 && console_interprets_vt()) {
        state.path = OutputPath::Vt;
    } else {
        SetConsoleMode(state.out, saved.out_mode);
        saved.out_mode_changed = false;
        if (saved.out_cp_changed) SetConsoleOutputCP(saved.out_cp);
        saved.out_cp_changed = false;
    }

    state.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_control, TRUE);
    SetUnhandledExceptionFilter(on_crash);

    // Input: console keys without echo, line editing or Ctrl-C processing,
    // as VT sequences where the console offers them; otherwise bytes from a
    // pipe or file.
    state.console_input = state.in != nullptr && state.in != INVALID_HANDLE_VALUE &&
                          GetConsoleMode(state.in, &saved.in_mode) != 0;
    if (state.console_input) {
        const DWORD raw = (saved.in_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT |
                                                               ENABLE_PROCESSED_INPUT | ENABLE_MOUSE_INPUT)) |
                          ENABLE_WINDOW_INPUT;
        saved.in_mode_changed = SetConsoleMode(state.in, raw | ENABLE_VIRTUAL_TERMINAL_INPUT) != 0 ||
                                SetConsoleMode(state.in, raw) != 0;
    } else {
        state.reader.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        state.reader.taken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE thread = CreateThread(nullptr, 0, read_chunks, nullptr, 0, nullptr);
        if (thread == nullptr) {
            state.input_ended = true;
        } else {
            CloseHandle(thread);
        }
    }

    // The same decisions as on POSIX, from what is known here: output is
    // UTF-8; a line feed may return to column 1 (consoles differ, and some
    // accept DISABLE_NEWLINE_AUTO_RETURN without honouring it), so moves
    // down use CSI B; the repeat sequence is never probed, so never sent.
    TerminalFacts facts;
    facts.utf8_locale = true;
    facts.no_color = std::getenv("NO_COLOR");
    facts.tty_adds_cr = true;
    caps = decide_caps(facts);
    state.decoder.utf8 = caps.utf8;
    update_size();
    renderer_invalidate(state.renderer);
}

void Terminal::bell(const ScreenModel& screen) {
    present(screen);
    if (!write_out("\a")) console_gone();
}

void Terminal::end_program(const ScreenModel& screen, int status) {
    present(screen);
    restore_console();
    std::exit(status);
}

Key Terminal::wait_key(const ScreenModel& screen) {
    present(screen);
    for (;;) {
        long long now = now_ms();
        int idle = state.partial_since_ms < 0
                       ? 0
                       : static_cast<int>(std::min<long long>(now - state.partial_since_ms, idle_forever));
        if (state.partial_since_ms >= 0 && idle >= decoder_wait_ms(state.decoder) && !state.input_ended) {
            // One last look before a begun sequence times out.
            wait_input(screen, 0);
            if (state.partial_since_ms < 0) idle = 0;
        }
        // Nothing more will come: what has begun is all there is.
        if (state.input_ended) idle = idle_forever;
        DecodeResult result = decoder_next(state.decoder, idle);
        if (result.status == DecodeStatus::Key) {
            state.partial_since_ms = -1;
            Key key = result.key;
            // No job control here: Ctrl-Z is an ordinary control key.
            if (key.code == KeyCode::Suspend) key = Key{KeyCode::Control, 0x1A};
            return key;
        }
        if (result.status == DecodeStatus::Report) continue;
        if (state.pending_break.load() > 0) {
            state.pending_break.fetch_sub(1);
            return plain_key(KeyCode::CtrlBreak);
        }
        if (state.pending_ctrl_c.load() > 0) {
            state.pending_ctrl_c.fetch_sub(1);
            return plain_key(KeyCode::CtrlC);
        }
        if (state.input_ended) input_closed(screen);
        DWORD timeout = INFINITE;
        if (result.status == DecodeStatus::Partial) {
            if (state.partial_since_ms < 0) {
                state.partial_since_ms = now;
                idle = 0;
            }
            // A wait of 0 still takes what has arrived before the timeout counts.
            timeout = static_cast<DWORD>(std::max(0, decoder_wait_ms(state.decoder) - idle));
        }
        wait_input(screen, timeout);
    }
}
