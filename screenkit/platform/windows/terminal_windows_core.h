// The Windows back end's logic, over the console calls of console_calls.h
// and nothing of Win32 itself, so that it builds and is tested on every
// platform. Output takes one of two paths, chosen by what the console
// proves at start:
//   - a console that takes the VT mode and UTF-8 and interprets the probe
//     gets the shared renderer's bytes, one write per screen;
//   - any other (one without the VT mode, or one that takes it without
//     interpreting the sequences) gets the model's cells through
//     write_cells and the cursor through the console calls; a frame drawn
//     whole (the first, and after the window changed size or moved over
//     the buffer) blanks the rest of the window and what is left of the
//     frame before, as a clear of the whole screen does on POSIX.
// The VT path shows and hides the cursor by escape sequence only: setting
// the cursor info would reset the shape the user chose.
// Keys are console records turned into the bytes a VT terminal sends, or
// bytes from a pipe; the shared key pump makes keys of both. Every mode,
// code page and cursor setting changed at start is put back on every way
// out, by a restore that takes no lock, so that the control handler can run
// it while the main thread is blocked in a write.
//
// Besides what the renderer sends, the VT path emits:
//   ESC 7 ESC 8                        the probe at start (save and restore the cursor)
//   ESC [ r ; 1 H CR LF                to a fresh row below the screen, before a message
//   ESC [ m ESC [ ? 7 h ESC [ ? 25 h   default colours, autowrap, cursor at exit
//                                      (ESC [ ? 25 l for one hidden at start)
//   BEL                                the bell, once for keys read together (both paths)
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console.h"
#include "console_calls.h"
#include "key_event_bytes.h"
#include "key_pump.h"
#include "renderer.h"

enum class OutputPath : std::uint8_t { Vt, Cells };

// Console records taken per read, at most.
inline constexpr std::size_t records_per_read = 64;

// What the console looked like before start. Each flag is set before its
// change is made, and the value saved before the flag, so that a restore
// from another thread at any moment puts back all that may have changed.
struct SavedConsole {
    std::uint32_t out_mode = 0;
    std::uint32_t in_mode = 0;
    std::uint32_t out_code_page = 0;
    ConsoleCursorShape cursor{};
    std::uint16_t text_attr = normal_attr;  // the console's own colours, for drawing without colour
    std::atomic<bool> out_mode_changed{false};
    std::atomic<bool> in_mode_changed{false};
    std::atomic<bool> out_code_page_changed{false};
    std::atomic<bool> cursor_changed{false};  // the cell path only
};

// What the cell path last put on the console.
struct ShownCells {
    std::array<ConsoleCell, screen_rows * screen_cols> cells{};
    bool valid = false;
    ConsoleWindow window{};
    int rows = 0;  // the part of the model shown: the window, clipped to 80x25; 0: none yet
    int cols = 0;
    int cursor_row = 0;
    int cursor_col = 0;
    int cursor_visible = -1;
};

// Records read and not yet all fed: a record's presses go to the decoder
// only as far as it has room, and the rest wait for the next read.
struct PendingRecords {
    std::array<ConsoleRecord, records_per_read> records{};
    std::size_t count = 0;
    std::size_t next = 0;         // the record being fed
    KeyPress press{};             // its bytes, once translated
    bool translated = false;
    int presses_left = 0;         // of its repeat count
};

// Everything the back end knows. The control handler touches only the
// atomics, the saved settings and the calls.
struct WindowsConsole {
    ConsoleCalls calls{};
    const char* name = "";
    OutputPath path = OutputPath::Cells;
    Renderer renderer;  // the VT path; its caps also hold the window size and colour choice
    ShownCells shown;   // the cell path
    KeyPump pump;  // the decoder and its time-outs, shared with POSIX
    KeyEventTranslator translator;
    PendingRecords pending;
    SavedConsole saved;
    bool console_input = false;  // keys are console records, not bytes from a pipe
    bool size_changed = false;   // a size record came, or a while passed: look at the window
    bool size_notice_shown = false;  // the window shows the "too small" line, not the frame
    bool ending = false;             // console_end has begun: the last frame is left clipped
    int drawn_rows = 0;               // the last window row showing anything

    std::atomic<int> pending_ctrl_c{0};
    std::atomic<int> pending_break{0};
    std::atomic<int> writes_in_flight{0};
    std::atomic<bool> restored{false};
};

// What start knows before it changes anything.
struct WindowsStartFacts {
    bool console_input = false;      // standard input is a console
    const char* no_color = nullptr;  // the NO_COLOR variable
};

// Installs the control handler, then sets the console up: the output path,
// the code page, the input mode, the capabilities. False, with nothing
// changed, when the handler cannot be installed: the console could not be
// restored on every way out (the start is refused, as on POSIX).
bool console_start(WindowsConsole& wc, const WindowsStartFacts& facts);

// Shows the model, or where the window cannot show the line being edited,
// the window-too-small notice (once, until the window changes or the line
// fits); false when the console cannot be written to.
bool console_present(WindowsConsole& wc, const ScreenModel& screen);

enum class WaitEnd : std::uint8_t { Key, InputClosed, ConsoleGone };

struct KeyWait {
    WaitEnd end = WaitEnd::Key;
    Key key{};
};

// Shows the model and waits for the next key, or key press.
KeyWait console_wait_key(WindowsConsole& wc, const ScreenModel& screen, KeyUnit unit = KeyUnit::Key);

// Shows the model and rings the bell, once for the keys of one read.
bool console_bell(WindowsConsole& wc, const ScreenModel& screen);

// Puts the console back as it was, once; later output is dropped. Takes
// no lock; the restore bytes are left out while another thread's write is
// under way (they would wait behind it), the settings never are.
void console_restore(WindowsConsole& wc);

// The end of a program: the screen shown, the console restored.
void console_end(WindowsConsole& wc, const ScreenModel& screen);

// A way out with a message: the screen shown (unless the console is gone),
// the cursor to a fresh row below it, the console restored, then the line
// "<name>: <reason>" on standard error.
void console_leave(WindowsConsole& wc, const ScreenModel* screen, const char* reason);

// One line "<name>: <reason>" on standard error.
void console_message(WindowsConsole& wc, const char* reason);

enum class ControlEvent : std::uint8_t { CtrlC, CtrlBreak, Close };

// The control handler's work, on the handler's thread: Ctrl-C and
// Ctrl-Break become keys; a close, logoff or shutdown restores the console
// and answers true: the process is to end now.
bool console_control(WindowsConsole& wc, ControlEvent event);
