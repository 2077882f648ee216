// The few Windows console calls the Windows back end makes, as a table of
// function pointers over platform-free types: the real console fills it
// with Win32 calls, tests with a scripted console of their own. The Win32
// values the back end needs are restated here, so that its logic builds
// and is tested everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "key_event_bytes.h"

namespace win_console {

// Console modes.
inline constexpr std::uint32_t processed_input = 0x0001;
inline constexpr std::uint32_t line_input = 0x0002;
inline constexpr std::uint32_t echo_input = 0x0004;
inline constexpr std::uint32_t window_input = 0x0008;
inline constexpr std::uint32_t mouse_input = 0x0010;
inline constexpr std::uint32_t vt_input = 0x0200;
inline constexpr std::uint32_t processed_output = 0x0001;
inline constexpr std::uint32_t vt_processing = 0x0004;

inline constexpr std::uint32_t utf8_code_page = 65001;
// The foreground's intensity bit: the console's bold.
inline constexpr std::uint16_t intensity = 0x08;

}  // namespace win_console

enum class ConsoleStream : std::uint8_t { Input, Output };

// The visible window within the screen buffer (inclusive, 0-based buffer
// coordinates), the cursor's place in the buffer and the colours text is
// written in (the user's choice in a fresh console).
struct ConsoleWindow {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int cursor_x = 0;
    int cursor_y = 0;
    std::uint16_t attributes = 0x07;
};

// CONSOLE_CURSOR_INFO. Setting it makes a Windows 10 or 11 console drop
// the cursor shape the user chose, so the VT path never does.
struct ConsoleCursorShape {
    std::uint32_t size = 25;  // percent of the cell
    bool visible = true;
};

struct ConsoleCell {
    char16_t ch = u' ';
    std::uint16_t attr = 0;
};

enum class ConsoleRecordKind : std::uint8_t { Key, BufferSize, Other };

struct ConsoleRecord {
    ConsoleRecordKind kind = ConsoleRecordKind::Other;
    ConsoleKeyEvent key{};
};

enum class ConsoleWait : std::uint8_t { Input, Wake, Timeout, Failed };

// No limit for a wait.
inline constexpr int wait_forever = -1;

// Each call gets ctx first. All return false (or 0) on failure, as the
// Win32 calls they stand for.
struct ConsoleCalls {
    void* ctx = nullptr;
    // SetConsoleCtrlHandler: the handler goes in before any mode changes.
    bool (*install_control_handler)(void* ctx) = nullptr;
    bool (*get_mode)(void* ctx, ConsoleStream stream, std::uint32_t* mode) = nullptr;
    bool (*set_mode)(void* ctx, ConsoleStream stream, std::uint32_t mode) = nullptr;
    std::uint32_t (*get_output_code_page)(void* ctx) = nullptr;
    bool (*set_output_code_page)(void* ctx, std::uint32_t code_page) = nullptr;
    bool (*get_window)(void* ctx, ConsoleWindow* window) = nullptr;
    bool (*get_cursor_shape)(void* ctx, ConsoleCursorShape* shape) = nullptr;
    bool (*set_cursor_shape)(void* ctx, const ConsoleCursorShape& shape) = nullptr;
    bool (*set_cursor_position)(void* ctx, int x, int y) = nullptr;
    // WriteFile to the console: up to n bytes, *written says how many went.
    bool (*write)(void* ctx, const char* bytes, std::size_t n, std::size_t* written) = nullptr;
    // WriteConsoleOutputW: the cells of columns left..right and rows
    // top..bottom (0-based, inclusive) of an 80x25 array, to the buffer at x, y.
    bool (*write_cells)(void* ctx, const ConsoleCell* cells, int left, int top, int right, int bottom, int x,
                        int y) = nullptr;
    // FillConsoleOutputCharacterW and FillConsoleOutputAttribute, row by
    // row: blanks in attr over columns left..right and rows top..bottom of
    // the buffer (inclusive).
    bool (*fill_cells)(void* ctx, int left, int top, int right, int bottom, std::uint16_t attr) = nullptr;
    // ReadConsoleInputW: at least one record once a wait said Input.
    bool (*read_records)(void* ctx, ConsoleRecord* records, std::size_t max, std::size_t* count) = nullptr;
    // Keys from a pipe or file: up to max bytes of what arrived; 0 at the end.
    std::size_t (*read_bytes)(void* ctx, unsigned char* bytes, std::size_t max) = nullptr;
    // Waits up to timeout_ms (wait_forever: no limit) for input or a wake.
    ConsoleWait (*wait)(void* ctx, int timeout_ms) = nullptr;
    // Ends a wait from another thread (the control handler).
    void (*wake)(void* ctx) = nullptr;
    long long (*now_ms)(void* ctx) = nullptr;
    // One line to standard error.
    void (*write_error)(void* ctx, const char* bytes, std::size_t n) = nullptr;
};
