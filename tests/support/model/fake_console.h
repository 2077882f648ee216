// A scripted Windows console behind the back end's console calls: what it
// accepts (the VT mode, VT input, UTF-8), whether it interprets VT
// sequences, how much a write takes, its screen buffer and the window over
// it (any size, anywhere in the buffer, moved as the buffer scrolls), and
// the input it hands out, wait by wait, each key press followed by its
// release and focus events among them, as a real console sends them. It
// records every write, every cell written, every call in order, and can
// hold a write blocked until the test lets it go.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "console.h"
#include "console_calls.h"

struct FakeConsole;

// One wait's outcome; `before` runs as the wait begins (a resize, a
// control event from the other thread).
struct FakeWait {
    ConsoleWait result = ConsoleWait::Input;
    std::vector<ConsoleRecord> records;  // handed out by the reads after it
    std::string bytes;                   // for keys from a pipe; empty: the end
    std::function<void(FakeConsole&)> before;
};

struct FakeConsole {
    // What the console takes.
    bool vt_mode_accepted = true;
    bool vt_interpreted = true;  // false: VT bytes are stored as characters and move the cursor
    bool vt_input_accepted = true;
    bool utf8_accepted = true;
    bool writes_fail = false;
    std::size_t write_limit = 0;  // a write takes at most this many bytes; 0: all
    bool sends_releases = true;   // each key press handed out is followed by its release
    bool sends_focus = true;      // each wait's records come after a focus event (the window was clicked)
    bool handler_fails = false;  // the control handler cannot be installed

    // Its settings, as a fresh console has them.
    std::uint32_t in_mode = 0x01F7;
    std::uint32_t out_mode = 0x0003;
    std::uint32_t code_page = 437;
    ConsoleCursorShape cursor{25, true};  // shown and hidden by VT sequences too, where they are interpreted
    ConsoleWindow window{0, 0, screen_cols - 1, screen_rows - 1, 0, 0};
    int buffer_cols = screen_cols;
    int buffer_rows = screen_rows;
    std::vector<ConsoleCell> buffer = std::vector<ConsoleCell>(screen_cols * screen_rows, ConsoleCell{u' ', 0x07});

    // What the back end did.
    std::vector<std::string> writes;  // each write's bytes
    std::string errors;               // standard error
    std::vector<std::string> log;     // calls that change something, in order
    int cell_writes = 0;

    // The input, one entry per wait; none left: the wait fails.
    std::deque<FakeWait> script;
    std::vector<ConsoleRecord> records;  // read but not yet handed out
    std::string pipe;
    long long clock_ms = 0;
    int wakes = 0;

    // A buffer of cols x rows with the window's columns left..left+width-1
    // and rows top..top+height-1 of it, every cell holding old text (the
    // shell's).
    void set_buffer(int cols, int rows, int left, int top, int width, int height);
    // The buffer scrolled: the window moves down by lines.
    void scroll(int lines);
    // What a real console does at a Ctrl-Break: the input not yet read is dropped.
    void flush_input();
    ConsoleCell& at(int x, int y);  // buffer coordinates
    const ConsoleCell& at(int x, int y) const;

    // Holding writes: the next write blocks until release_writes().
    void hold_writes();
    void wait_until_write_blocked();
    void release_writes();

    ConsoleCalls calls();
    std::string all_written() const;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::string vt_tail_;  // the end of the last write, where a sequence may continue
    bool hold_ = false;
    bool blocked_ = false;
    friend struct FakeConsoleCalls;
};

// A key press record; repeat as the console's repeat count.
ConsoleRecord key_record(std::uint16_t vk, char16_t unit, std::uint32_t control_state = 0, std::uint16_t repeat = 1);
ConsoleRecord release_of(const ConsoleRecord& press);
ConsoleRecord size_record();
// The records a VT-input console sends for bytes: one character each.
std::vector<ConsoleRecord> vt_records(const std::string& bytes);
