// A terminal at the far end of a slow link, played by the test on a bare
// pty: it answers the repeat probe's position requests and a
// device-attributes request, in order, a chosen time late. The lone-Esc wait
// follows the measured round trip, and no answer is left for the shell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <regex>
#include <string>
#include <thread>

#include "drawn_rows.h"
#include "probe_responder.h"
#include "pty_child.h"
#include "tmux_session.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string title_prompt = "P R E S S   A N Y   K E Y";
const std::string device_attributes_request = "\x1b[c";
const std::string device_attributes_answer = "\x1b[?62;22c";

// The far end: every request the program writes is answered delay_ms later.
class SlowTerminal {
public:
    SlowTerminal(PtyChild& p, int delay_ms) : p_(p), delay_(delay_ms) {}

    // Reads (and answers) until pred holds on the output; false after timeout_s.
    bool until(const std::function<bool(const std::string&)>& pred, double timeout_s = 15.0) {
        return p_.read_until(
            [&](const std::string& out) {
                take_requests(out);
                send_due();
                return pred(out);
            },
            timeout_s);
    }
    bool until_text(const std::string& text, double timeout_s = 15.0) {
        return until([&](const std::string& out) { return out.find(text, text_from) != std::string::npos; },
                     timeout_s);
    }
    // The probe has been seen and every answer asked for so far has been
    // sent. The probe follows the title in its own write, so seeing the
    // title alone does not mean it has been asked.
    bool answered_all() {
        return until([&](const std::string&) { return probe_.probes() > 0 && due_.empty(); });
    }

    std::size_t text_from = 0;  // until_text looks from here on
    int device_requests = 0;

private:
    struct Due {
        Clock::time_point at;
        std::string bytes;
    };

    void take_requests(const std::string& out) {
        if (out.size() == seen_) return;
        const std::string fresh = out.substr(seen_);
        std::string answers = probe_.feed(fresh);
        // A device-attributes request: the program's hand-back. The text
        // before the new bytes may hold its start.
        const std::size_t from = seen_ >= device_attributes_request.size() ? seen_ - device_attributes_request.size() + 1 : 0;
        for (std::size_t at = out.find(device_attributes_request, from); at != std::string::npos;
             at = out.find(device_attributes_request, at + 1)) {
            answers += device_attributes_answer;
            ++device_requests;
        }
        seen_ = out.size();
        if (!answers.empty()) due_.push_back({Clock::now() + std::chrono::milliseconds(delay_), answers});
    }

    void send_due() {
        while (!due_.empty() && due_.front().at <= Clock::now()) {
            p_.send(due_.front().bytes);
            due_.pop_front();
        }
    }

    PtyChild& p_;
    int delay_;
    ProbeResponder probe_{true};
    std::size_t seen_ = 0;
    std::deque<Due> due_;
};

// At the menu: "12", then Esc, and the rest of Left ("[D") `split_ms` later,
// as a slow link delivers it; then "3". The Esc wait follows the round trip
// the probe measured, so on a link as slow as the split the Left decodes.
TEST(SlowLinkE2E, EscSplitByTheLinkStillDecodes) {
    const struct {
        int round_trip_ms;
        int split_ms;
        const char* entry;
    } cases[] = {
        {200, 200, "13"},  // slow link: the Esc wait is 400 ms
        {100, 150, "13"},
        {900, 400, "13"},   // the ceiling, 500 ms
        {1100, 400, "13"},  // an answer past the probe's time-out measures too
        {3000, 400, "13"},
        {0, 20, "13"},     // local: within the 50 ms floor
        {0, 200, "3"},     // local: a 200 ms gap is Esc, then keys (its late tail dropped)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("round trip " + std::to_string(c.round_trip_ms) + " ms, split " + std::to_string(c.split_ms));
        PtyChild p({program_path("remedies")});
        SlowTerminal term(p, c.round_trip_ms);
        ASSERT_TRUE(term.until_text(title_prompt));
        ASSERT_TRUE(term.answered_all());
        p.send(" ");
        ASSERT_TRUE(term.until_text("Number ?"));
        p.send("12");
        ASSERT_TRUE(term.until([](const std::string& out) { return drawn_row(out, 17) == "Number ?     >>12"; }));
        p.send("\x1b");
        std::this_thread::sleep_for(std::chrono::milliseconds(c.split_ms));  // the link holds the rest back
        p.send("[D");
        p.send("3");
        const std::string want = std::string("Number ?     >>") + c.entry;
        EXPECT_TRUE(term.until([&](const std::string& out) { return drawn_row(out, 17) == want; }, 5.0))
            << drawn_row(p.output, 17);
    }
}

// A shell on the pty runs the program; the terminal answers 1.5 s or 3 s
// late. The user quits at once (or after 1.5 s), or stops the program with
// Ctrl-Z at once: the late answers must reach the program, not the shell,
// whose next command line then runs as typed.
TEST(SlowLinkE2E, NoAnswerIsLeftForTheShell) {
    const struct {
        const char* name;
        int late_ms;
        int quit_after_ms;
        const char* keys;  // at the menu
        const char* after;  // shell output that shows the program has handed back
    } cases[] = {
        {"quit at once", 1500, 0, "q\r", "PROMPT$ "},
        {"Ctrl-Z at once", 1500, 0, "\x1a", "Stopped"},
        {"quit at once, 3 s late", 3000, 0, "q\r", "PROMPT$ "},
        {"quit after 1.5 s, 3 s late", 3000, 1500, "q\r", "PROMPT$ "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int late_ms = c.late_ms;
        PtyChild p({"bash", "--norc", "--noprofile", "--noediting", "-i"}, {"PS1=PROMPT$ ", "HISTFILE=/dev/null"});
        SlowTerminal term(p, late_ms);
        ASSERT_TRUE(term.until_text("PROMPT$ "));
        p.send(program_path("remedies") + "\r");
        ASSERT_TRUE(term.until_text(title_prompt));
        p.send(" ");
        ASSERT_TRUE(term.until_text("Number ?"));
        term.text_from = p.output.size();
        if (c.quit_after_ms > 0) {
            ASSERT_FALSE(term.until([](const std::string&) { return false; }, c.quit_after_ms / 1000.0));
        }
        const auto sent = Clock::now();
        p.send(c.keys);
        ASSERT_TRUE(term.until_text(c.after, 10.0));
        const double hand_back_s = std::chrono::duration<double>(Clock::now() - sent).count();
        std::printf("%s on a terminal %d ms late: handed back after %.2f s\n", c.name, late_ms, hand_back_s);
        RecordProperty("hand_back_seconds", std::to_string(hand_back_s));
        EXPECT_EQ(term.device_requests, 1) << "one last question before the hand-back";
        // Whatever the terminal still had to say has been said; then a command.
        ASSERT_TRUE(term.answered_all());
        p.send("echo handed-back\r");
        // The command line ran once the shell prompts again after it.
        ASSERT_TRUE(term.until(
            [&](const std::string& out) {
                const std::size_t line = out.find("handed-back", term.text_from);
                return line != std::string::npos && out.find("PROMPT$ ", line) != std::string::npos;
            },
            10.0));
        const std::string shell = p.output.substr(term.text_from);
        EXPECT_EQ(shell.find("not found"), std::string::npos) << shell;
        EXPECT_FALSE(std::regex_search(shell, std::regex("\\d;\\d+R|\\?62;22c"))) << "an answer typed at the shell:\n" << shell;
        if (std::string(c.keys) == "\x1a") {
            term.text_from = p.output.size();
            p.send("fg\r");
            ASSERT_TRUE(term.until_text("Number ?")) << "the screen comes back";
            term.text_from = p.output.size();
            p.send("q\r");
            ASSERT_TRUE(term.until_text("PROMPT$ "));
        }
        p.send("exit\r");
        EXPECT_EQ(p.wait_exit(), 0);
    }
}

// What quitting costs: nothing on a terminal that answered at once (no last
// question); on one that never answers, the last question's bound.
TEST(SlowLinkE2E, WhatTheHandBackCostsAtTheEnd) {
    const struct {
        const char* name;
        ProbeReply reply;
        bool asks;
        double at_most_s;
    } cases[] = {
        {"a terminal that answers at once", ProbeReply::Repeats, false, 0.5},
        {"a terminal that never answers", ProbeReply::None, true, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyChild p({program_path("remedies")}, {}, 25, 80, c.reply);
        ASSERT_TRUE(p.read_until_text(title_prompt));
        p.send(" ");
        ASSERT_TRUE(p.read_until_text("Number ?"));
        const auto sent = Clock::now();
        p.send("q\r");
        const int status = p.wait_exit();
        const double end_s = std::chrono::duration<double>(Clock::now() - sent).count();
        std::printf("quit at once on %s: ended after %.3f s\n", c.name, end_s);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(p.output.find(device_attributes_request) != std::string::npos, c.asks);
        EXPECT_LT(end_s, c.at_most_s);
    }
}

}  // namespace
