// The Windows console back end: the console calls of console_calls.h as
// Win32 calls, the control handler, and keys from a pipe or file. The
// logic is terminal_windows_core's.
#include "terminal.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "caps_decision.h"
#include "reasons.h"
#include "terminal_windows_core.h"

namespace {

// The status a process ended by its console closing gets on Windows.
constexpr UINT console_closed_status = 0xC000013A;
// Bytes taken per read from a pipe or file.
constexpr DWORD chunk_size = 4096;
// Without a wake-up event, waits look at the control flags this often.
constexpr DWORD no_wake_check_ms = 100;

// Keys from a pipe or file: a thread blocks in ReadFile and hands over one
// read (one burst) at a time, so that the main thread can wait with a
// timeout as it does on the console.
struct ChunkReader {
    HANDLE ready = nullptr;  // a chunk (or the end) is there
    HANDLE taken = nullptr;  // the main thread took all of it
    unsigned char data[chunk_size]{};
    DWORD len = 0;
    DWORD offset = 0;  // bytes of data already handed out
    bool at_end = false;
    bool holding = false;  // main thread: a chunk is being handed out
};

struct Win32Console {
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
    HANDLE wake = nullptr;  // set by the control handler
    ChunkReader reader;
};

Win32Console win;
WindowsConsole console;

// The one terminal object of the process: the ConsoleIo over `console`.
struct WindowsTerminal final : ConsoleIo {
    Key wait_key(const ScreenModel& screen) override;
    Key wait_press(const ScreenModel& screen) override;
    void bell(const ScreenModel& screen) override;
    [[noreturn]] void end_program(const ScreenModel& screen, int status) override;
};

WindowsTerminal terminal;

bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

BOOL WINAPI on_console_control(DWORD type) {
    ControlEvent event = ControlEvent::Close;  // the console closed, the user logs off, the system shuts down
    if (type == CTRL_C_EVENT) event = ControlEvent::CtrlC;
    if (type == CTRL_BREAK_EVENT) event = ControlEvent::CtrlBreak;
    if (console_control(console, event)) ExitProcess(console_closed_status);
    return TRUE;
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    console_restore(console);
    return EXCEPTION_CONTINUE_SEARCH;
}

// ---- the console calls --------------------------------------------------------

HANDLE stream_handle(ConsoleStream s) { return s == ConsoleStream::Input ? win.in : win.out; }

bool install_control_handler(void*) {
    const bool ok = SetConsoleCtrlHandler(on_console_control, TRUE) != 0;
    SetUnhandledExceptionFilter(on_crash);
    return ok;
}

bool get_mode(void*, ConsoleStream s, std::uint32_t* mode) {
    DWORD m = 0;
    if (!GetConsoleMode(stream_handle(s), &m)) return false;
    *mode = m;
    return true;
}

bool set_mode(void*, ConsoleStream s, std::uint32_t mode) { return SetConsoleMode(stream_handle(s), mode) != 0; }

std::uint32_t get_output_code_page(void*) { return GetConsoleOutputCP(); }

bool set_output_code_page(void*, std::uint32_t cp) { return SetConsoleOutputCP(cp) != 0; }

bool get_window(void*, ConsoleWindow* w) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(win.out, &info)) return false;
    *w = ConsoleWindow{info.srWindow.Left,    info.srWindow.Top,       info.srWindow.Right, info.srWindow.Bottom,
                       info.dwCursorPosition.X, info.dwCursorPosition.Y, info.wAttributes};
    return true;
}

bool get_cursor_shape(void*, ConsoleCursorShape* shape) {
    CONSOLE_CURSOR_INFO info{};
    if (!GetConsoleCursorInfo(win.out, &info)) return false;
    *shape = ConsoleCursorShape{info.dwSize, info.bVisible != 0};
    return true;
}

bool set_cursor_shape(void*, const ConsoleCursorShape& shape) {
    CONSOLE_CURSOR_INFO info{static_cast<DWORD>(shape.size), shape.visible ? TRUE : FALSE};
    return SetConsoleCursorInfo(win.out, &info) != 0;
}

bool set_cursor_position(void*, int x, int y) {
    return SetConsoleCursorPosition(win.out, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)}) != 0;
}

bool write_bytes(HANDLE h, const char* bytes, std::size_t n, std::size_t* written) {
    DWORD w = 0;
    const bool ok = WriteFile(h, bytes, static_cast<DWORD>(std::min<std::size_t>(n, MAXDWORD)), &w, nullptr) != 0;
    *written = w;
    return ok;
}

bool write_console(void*, const char* bytes, std::size_t n, std::size_t* written) {
    return write_bytes(win.out, bytes, n, written);
}

bool write_cells(void*, const ConsoleCell* cells, int left, int top, int right, int bottom, int x, int y) {
    // Only the rectangle that is written is converted.
    static CHAR_INFO buffer[screen_rows * screen_cols];
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            const std::size_t i = static_cast<std::size_t>(row * screen_cols + col);
            buffer[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].ch);
            buffer[i].Attributes = cells[i].attr;
        }
    SMALL_RECT region{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x + right - left),
                      static_cast<SHORT>(y + bottom - top)};
    return WriteConsoleOutputW(win.out, buffer, COORD{screen_cols, screen_rows},
                               COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, &region) != 0;
}

bool fill_cells(void*, int left, int top, int right, int bottom, std::uint16_t attr) {
    const auto width = static_cast<DWORD>(right - left + 1);
    for (int y = top; y <= bottom; ++y) {
        const COORD at{static_cast<SHORT>(left), static_cast<SHORT>(y)};
        DWORD done = 0;
        if (!FillConsoleOutputCharacterW(win.out, L' ', width, at, &done) ||
            !FillConsoleOutputAttribute(win.out, attr, width, at, &done))
            return false;
    }
    return true;
}

bool read_records(void*, ConsoleRecord* records, std::size_t max, std::size_t* count) {
    INPUT_RECORD raw[records_per_read];
    DWORD n = 0;
    if (!ReadConsoleInputW(win.in, raw, static_cast<DWORD>(std::min(max, records_per_read)), &n)) return false;
    for (DWORD i = 0; i < n; ++i) {
        ConsoleRecord& rec = records[i];
        rec = ConsoleRecord{};
        if (raw[i].EventType == WINDOW_BUFFER_SIZE_EVENT) rec.kind = ConsoleRecordKind::BufferSize;
        if (raw[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = raw[i].Event.KeyEvent;
        rec.kind = ConsoleRecordKind::Key;
        rec.key.key_down = k.bKeyDown != 0;
        rec.key.virtual_key = k.wVirtualKeyCode;
        rec.key.unit = static_cast<char16_t>(k.uChar.UnicodeChar);
        rec.key.control_state = k.dwControlKeyState;
        rec.key.repeat = k.wRepeatCount;
    }
    *count = n;
    return true;
}

std::size_t read_pipe_bytes(void*, unsigned char* bytes, std::size_t max) {
    ChunkReader& r = win.reader;
    if (r.at_end) return 0;
    const std::size_t n = std::min<std::size_t>(r.len - r.offset, max);
    std::memcpy(bytes, r.data + r.offset, n);
    r.offset += static_cast<DWORD>(n);
    if (r.offset == r.len) {
        r.holding = false;
        r.offset = 0;
        SetEvent(r.taken);
    }
    return n;
}

ConsoleWait wait_console(void*, int timeout_ms) {
    if (!console.console_input && win.reader.holding) return ConsoleWait::Input;
    DWORD timeout = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    HANDLE handles[2] = {console.console_input ? win.in : win.reader.ready, win.wake};
    const DWORD count = valid(win.wake) ? 2 : 1;
    if (count == 1) timeout = std::min(timeout, no_wake_check_ms);
    const DWORD which = WaitForMultipleObjects(count, handles, FALSE, timeout);
    if (which == WAIT_OBJECT_0) {
        if (!console.console_input) win.reader.holding = true;
        return ConsoleWait::Input;
    }
    if (which == WAIT_OBJECT_0 + 1) return ConsoleWait::Wake;
    if (which == WAIT_TIMEOUT) return count == 1 ? ConsoleWait::Wake : ConsoleWait::Timeout;
    return ConsoleWait::Failed;
}

void wake_main(void*) {
    if (valid(win.wake)) SetEvent(win.wake);
}

long long now_ms(void*) { return static_cast<long long>(GetTickCount64()); }

void write_error(void*, const char* bytes, std::size_t n) {
    while (valid(win.err) && n > 0) {
        std::size_t written = 0;
        if (!write_bytes(win.err, bytes, n, &written) || written == 0) return;
        bytes += written;
        n -= written;
    }
}

constexpr ConsoleCalls win32_calls{
    nullptr, install_control_handler, get_mode, set_mode, get_output_code_page, set_output_code_page,
    get_window, get_cursor_shape, set_cursor_shape, set_cursor_position, write_console, write_cells,
    fill_cells, read_records, read_pipe_bytes, wait_console, wake_main, now_ms, write_error,
};

DWORD WINAPI read_chunks(LPVOID) {
    ChunkReader& r = win.reader;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(win.in, r.data, chunk_size, &n, nullptr) || n == 0) {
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

// A handle that stands for an open file, pipe or console.
bool handle_open(HANDLE h) {
    if (!valid(h)) return false;
    SetLastError(NO_ERROR);
    return GetFileType(h) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// Standard input open for reading. A file is tried with a read of nothing,
// which returns at once (on a pipe it could wait for data, so pipes are not
// tried): Wine hands a closed standard input over as a file handle that
// cannot be read.
bool input_open(HANDLE h) {
    if (!handle_open(h)) return false;
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode) || GetFileType(h) != FILE_TYPE_DISK) return true;
    char byte = 0;
    DWORD got = 0;
    return ReadFile(h, &byte, 0, &got, nullptr) != 0;
}

[[noreturn]] void refuse_to_start(const char* reason) {
    console_message(console, reason);
    ExitProcess(1);
}

// Keys from a pipe or file: its reader thread, started before anything is drawn.
bool start_chunk_reader() {
    ChunkReader& r = win.reader;
    r.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    r.taken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (r.ready == nullptr || r.taken == nullptr) return false;
    HANDLE thread = CreateThread(nullptr, 0, read_chunks, nullptr, 0, nullptr);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    return true;
}

[[noreturn]] void console_gone() {
    console_leave(console, nullptr, end_reason_text(EndReason::TerminalGone));
    ExitProcess(1);
}

}  // namespace

StartedTerminal start_terminal(const char* program_name) {
    console.name = program_name;
    console.calls = win32_calls;
    win.in = GetStdHandle(STD_INPUT_HANDLE);
    win.out = GetStdHandle(STD_OUTPUT_HANDLE);
    win.err = GetStdHandle(STD_ERROR_HANDLE);

    // The same choice as on POSIX, before anything is changed or drawn.
    DWORD mode = 0;
    StartFacts start{};
    start.input_open = input_open(win.in);
    start.output_open = handle_open(win.out);
    start.output_terminal = start.output_open && GetConsoleMode(win.out, &mode) != 0;
    start.term_names_terminal = false;  // the console has no TERM
    // Redirected output gets plain text; the console has no TERM, so no line mode.
    const StartProblem problem = start_problem(start);
    if (presentation_for(problem) == Presentation::PlainText) return {Presentation::PlainText, nullptr};
    if (problem != StartProblem::None) refuse_to_start(start_problem_text(problem));

    WindowsStartFacts facts;
    facts.console_input = GetConsoleMode(win.in, &mode) != 0;
    facts.no_color = std::getenv("NO_COLOR");
    // Without the wake-up event, waits look at the control flags now and then.
    win.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!facts.console_input && !start_chunk_reader()) refuse_to_start(end_reason_text(EndReason::CannotWait));
    if (!console_start(console, facts)) refuse_to_start(end_reason_text(EndReason::HandlersNotInstalled));
    return {Presentation::FullScreen, &terminal};
}

void WindowsTerminal::bell(const ScreenModel& screen) {
    if (!console_bell(console, screen)) console_gone();
}

void WindowsTerminal::end_program(const ScreenModel& screen, int status) {
    console_end(console, screen);
    std::exit(status);
}

namespace {

Key next_key(const ScreenModel& screen, KeyUnit unit) {
    const KeyWait got = console_wait_key(console, screen, unit);
    switch (got.end) {
        case WaitEnd::Key: return got.key;
        case WaitEnd::InputClosed:
            console_leave(console, &screen, end_reason_text(EndReason::InputClosed));
            std::exit(1);
        case WaitEnd::ConsoleGone: console_gone();
    }
    console_gone();
}

}  // namespace

Key WindowsTerminal::wait_key(const ScreenModel& screen) { return next_key(screen, KeyUnit::Key); }

Key WindowsTerminal::wait_press(const ScreenModel& screen) { return next_key(screen, KeyUnit::Press); }
