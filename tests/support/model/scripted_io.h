// A ConsoleIo for tests: keys come from a script, and the screen is recorded
// at every wait and every bell.
#pragma once

#include <cstddef>
#include <vector>

#include "console.h"

struct OutOfKeys {};
struct ProgramEnded {
    int status;
};

class ScriptedIo final : public ConsoleIo {
public:
    std::vector<Key> keys;
    std::size_t next = 0;
    std::vector<ScreenModel> waits;  // the screen at each key wait
    std::vector<ScreenModel> bells;  // the screen at each bell
    std::vector<ScreenModel> frames;  // every screen shown, waits, bells and the end, in order

    Key wait_key(const ScreenModel& screen) override {
        waits.push_back(screen);
        frames.push_back(screen);
        if (next >= keys.size()) throw OutOfKeys{};
        return keys[next++];
    }
    void bell(const ScreenModel& screen) override {
        bells.push_back(screen);
        frames.push_back(screen);
    }
    [[noreturn]] void end_program(const ScreenModel& screen, int status) override {
        ended = screen;
        frames.push_back(screen);
        throw ProgramEnded{status};
    }

    ScreenModel ended;
};

// A console wired to a script of keys.
struct ScriptedConsole {
    ScriptedIo io;
    Console con;

    explicit ScriptedConsole(std::vector<Key> keys = {}) {
        io.keys = std::move(keys);
        con.io = &io;
    }
};
