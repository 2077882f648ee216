// One key press, one effect, on a bare pty where the test controls every
// write: where a key only turns the page, an ESC-prefixed key, a character
// with its combining mark and a report read in pieces count once; at the
// entry line, keys typed a second after a stray ESC [ are typed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "drawn_rows.h"
#include "pty_child.h"
#include "tmux_session.h"

namespace {

const std::string title_prompt = "P R E S S   A N Y   K E Y";

bool shows_page(PtyChild& p, int page) {
    const std::string label = " PAGE " + std::to_string(page) + " ";
    return p.read_until([&](const std::string& out) { return drawn_row(out, 1).find(label) != std::string::npos; },
                        5.0);
}

// From the title to the menu's entry line.
void pass_to_menu(PtyChild& p) {
    ASSERT_TRUE(p.read_until_text(title_prompt));
    p.send(" ");
    ASSERT_TRUE(p.read_until_text("Number ?"));
}

struct PressCase {
    const char* name;
    std::vector<std::string> writes;  // each its own write, a few milliseconds apart (a link's pieces)
    int turns;                        // pages it turns
};

// recap's pages turn on any key: after the press and two more keys the
// page must be 3 + turns.
TEST(KeyPressesE2E, OnePressTurnsOnePage) {
    const PressCase cases[] = {
        {"Alt-x (ESC x in one read)", {"\x1bx"}, 1},
        {"Alt-Enter", {"\x1b\r"}, 1},
        {"e and a combining acute in one read", {"e\xcc\x81"}, 1},
        {"mouse report split after ESC [ M", {"\x1b[M", " !!"}, 0},
        {"mouse report in three pieces", {"\x1b[M", " ", "!!"}, 0},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        PtyChild p({program_path("recap")}, {}, 25, 80, ProbeReply::Repeats);
        ASSERT_TRUE(p.read_until_text(title_prompt));
        p.send(" ");
        ASSERT_TRUE(shows_page(p, 1));
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            // The link's gap between the pieces of one report.
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            p.send(c.writes[i]);
        }
        ASSERT_TRUE(shows_page(p, 1 + c.turns)) << drawn_row(p.output, 1);
        p.send(" ");
        ASSERT_TRUE(shows_page(p, 2 + c.turns)) << drawn_row(p.output, 1);
        p.send(" ");
        EXPECT_TRUE(shows_page(p, 3 + c.turns)) << drawn_row(p.output, 1);
    }
}

// Alt-x leaves the title as one key: its x is not typed at the menu's entry line.
TEST(KeyPressesE2E, TitleKeyPressLeavesNothingForTheEntryLine) {
    PtyChild p({program_path("remedies")}, {}, 25, 80, ProbeReply::Repeats);
    ASSERT_TRUE(p.read_until_text(title_prompt));
    p.send("\x1bx");
    ASSERT_TRUE(p.read_until_text("Number ?"));
    p.send("2");
    EXPECT_TRUE(p.read_until([](const std::string& out) { return drawn_row(out, 17) == "Number ?     >>2"; }, 5.0))
        << drawn_row(p.output, 17);
}

// Shift-F3 (ESC [ 1 ; 2 R, the form of a position answer) pressed after
// the probe went unanswered is a key, and leaves the title.
TEST(KeyPressesE2E, ShiftF3AfterAnUnansweredProbeIsAKey) {
    PtyChild p({program_path("recap")}, {}, 25, 80, ProbeReply::None);
    ASSERT_TRUE(p.read_until_text(title_prompt));
    ASSERT_TRUE(p.read_until_text("\x1b[6n"));
    // The user presses it once the probe's second has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    p.send("\x1b[1;2R");
    EXPECT_TRUE(shows_page(p, 1)) << drawn_row(p.output, 1);
}

// At the entry line every key counts: Esc erases, then the key types.
TEST(KeyPressesE2E, EntryLineTakesEscThenTheKey) {
    PtyChild p({program_path("remedies")}, {}, 25, 80, ProbeReply::Repeats);
    pass_to_menu(p);
    p.send("12");
    ASSERT_TRUE(p.read_until([](const std::string& out) { return drawn_row(out, 17) == "Number ?     >>12"; }));
    p.send("\x1bx");
    EXPECT_TRUE(p.read_until([](const std::string& out) { return drawn_row(out, 17) == "Number ?     >>x"; }, 5.0))
        << drawn_row(p.output, 17);
}

// A stray ESC [ (Alt-[, or line noise) times out; digits typed a second
// later are typed, and so is the letter after them.
TEST(KeyPressesE2E, KeysTypedAfterAStrayCsiAreTyped) {
    PtyChild p({program_path("remedies")}, {}, 25, 80, ProbeReply::Repeats);
    pass_to_menu(p);
    p.send("\x1b[");
    // The user types on well after the sequence's wait and its late-tail window.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    for (const char* key : {"4", "4", "q", "w"}) {
        p.send(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // typed one by one
    }
    EXPECT_TRUE(p.read_until([](const std::string& out) { return drawn_row(out, 17) == "Number ?     >>44qw"; }, 5.0))
        << drawn_row(p.output, 17);
}

// Keys read together are all applied before the next frame: a paste of 30
// characters at the menu costs one write, not one per character.
TEST(KeyPressesE2E, APasteAtTheMenuIsOneWrite) {
    const std::string log = testing::TempDir() + "paste_writes.log";
    std::remove(log.c_str());
    PtyChild p({program_path("remedies")}, {std::string("LD_PRELOAD=") + GUIDE_FAULTS_LIB, "GUIDE_WRITE_LOG=" + log},
               25, 80, ProbeReply::Repeats);
    pass_to_menu(p);
    std::remove(log.c_str());  // the writes from here on
    const std::string paste = "123451234512345123451234512345";
    p.send(paste);
    ASSERT_TRUE(p.read_until([&](const std::string& out) { return drawn_row(out, 17) == "Number ?     >>" + paste; }))
        << drawn_row(p.output, 17);
    std::ifstream in(log);
    std::string line;
    int writes = 0;
    while (std::getline(in, line)) ++writes;
    EXPECT_EQ(writes, 1);
}

}  // namespace
