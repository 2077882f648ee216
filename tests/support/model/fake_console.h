// A scripted Windows console behind the back end's console calls: what it
// accepts (the VT mode, VT input, UTF-8), whether it interprets VT
// sequences, its window, and the input it hands out, wait by wait. It
// records every write, every cell written, every call in order, and can
// hold a write blocked until the test lets it go.
#pragma once

#include <array>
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
    bool handler_fails = false;  // the control handler cannot be installed

    // Its settings, as a fresh console has them.
    std::uint32_t in_mode = 0x01F7;
    std::uint32_t out_mode = 0x0003;
    std::uint32_t code_page = 437;
    ConsoleCursorShape cursor{25, true};
    ConsoleWindow window{0, 0, screen_cols - 1, screen_rows - 1, 0, 0};

    // What the back end did.
    std::vector<std::string> writes;  // each write's bytes
    std::string errors;               // standard error
    std::vector<std::string> log;     // calls that change something, in order
    std::array<ConsoleCell, screen_rows * screen_cols> cells{};  // the window, as the cell writes left it
    int cell_writes = 0;

    // The input, one entry per wait; none left: the wait fails.
    std::deque<FakeWait> script;
    std::vector<ConsoleRecord> records;  // read but not yet handed out
    std::string pipe;
    long long clock_ms = 0;
    int wakes = 0;

    // Holding writes: the next write blocks until release_writes().
    void hold_writes();
    void wait_until_write_blocked();
    void release_writes();

    ConsoleCalls calls();
    std::string all_written() const;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool hold_ = false;
    bool blocked_ = false;
    friend struct FakeConsoleCalls;
};

// A key press record; repeat as the console's repeat count.
ConsoleRecord key_record(std::uint16_t vk, char16_t unit, std::uint32_t control_state = 0, std::uint16_t repeat = 1);
ConsoleRecord size_record();
// The records a VT-input console sends for bytes: one character each.
std::vector<ConsoleRecord> vt_records(const std::string& bytes);
