// Keys as a slow or laggy link delivers them: a sequence split by a pause
// is still one key, and keys arriving together are each kept.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e_helpers.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> first;   // hex bytes for send-keys -H
    std::vector<std::string> second;  // sent after the pause; empty: no second part
    int pause_ms;
    const char* typed_after;  // typed once the key has acted
    const char* entry;        // the entry line then
};

// Each case starts from the entry "12" with the cursor after it.
const Case cases[] = {
    {"Left split after Esc [", {"1b", "5b"}, {"44"}, 200, "3", "13"},
    {"Ctrl-Left split in its parameters", {"1b", "5b", "31", "3b"}, {"35", "44"}, 200, "9", "92"},
    {"UTF-8 character split", {"c3"}, {"a9"}, 60, "", "12é"},
    {"Esc then a digit at once", {"1b", "33"}, {}, 0, "", "3"},
    {"digit, Esc, digit at once", {"34", "1b", "35"}, {}, 0, "", "5"},
};

TEST(SlowKeysE2E, SplitAndBunchedKeysAtTheMenu) {
    for (const Case& c : cases) {
        TmuxSession t(program_path("remedies"));
        e2e::open_menu(t);
        t.send_text("12");
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>12"; }))
            << t.screen().dump();
        std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
        args.insert(args.end(), c.first.begin(), c.first.end());
        t.tmux(args);
        if (!c.second.empty()) {
            // The pause is the link's: the rest of the key arrives this much later.
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pause_ms));
            args.resize(4);
            args.insert(args.end(), c.second.begin(), c.second.end());
            t.tmux(args);
        }
        if (*c.typed_after) t.send_text(c.typed_after);
        const std::string want = std::string("Number ?     >>") + c.entry;
        EXPECT_TRUE(t.wait_for([&](const TermScreen& s) { return s.row(17) == want; }, 5))
            << c.name << "\n" << t.screen().dump();
    }
}

}  // namespace
