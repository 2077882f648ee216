// The key pump on a fake clock: timed bursts of input go in, keys, replies
// and time-outs come out, each with the time it came.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "key_pump.h"

namespace {

std::string key_name(const Key& k) {
    switch (k.code) {
        case KeyCode::Text:
            if (k.value > 0x20 && k.value < 0x7F) return std::string(1, static_cast<char>(k.value));
            return "U+" + std::to_string(k.value);
        case KeyCode::Enter: return "Enter";
        case KeyCode::Escape: return "Esc";
        case KeyCode::Left: return "Left";
        case KeyCode::Up: return "Up";
        case KeyCode::Function: return "F" + std::to_string(k.value);
        case KeyCode::Other: return "Other";
        default: return "Key" + std::to_string(static_cast<int>(k.code));
    }
}

// Bytes that arrive together at a time.
struct Timed {
    long long at_ms;
    std::string bytes;
};

struct PumpCase {
    const char* name;
    std::vector<Timed> input;
    const char* events;
    KeyUnit unit = KeyUnit::Key;
    int positions = 0;  // position requests sent at 0 ms
    int positions_timeout_ms = 1000;
    bool device_attributes = false;  // a device-attributes request sent at 0 ms
};

void PrintTo(const PumpCase& c, std::ostream* os) {
    *os << c.name << ":";
    for (const Timed& t : c.input) {
        *os << " @" << t.at_ms << " \"";
        for (unsigned char ch : t.bytes) {
            if (ch >= 0x20 && ch < 0x7F)
                *os << ch;
            else
                *os << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
        }
        *os << '"';
    }
}

// Runs the pump until the input is used up and nothing waits. Keys come
// back by name; replies and time-outs with the time they came.
std::string pump_run(const PumpCase& c, KeyPump& pump) {
    long long now = 0;
    std::size_t next = 0;
    bool ended = false;
    pump_await_positions(pump, c.positions, 0, c.positions_timeout_ms);
    if (c.device_attributes) pump_await_device_attributes(pump, 0);
    const auto clock = [&] { return now; };
    const auto wait = [&](int ms) {
        if (next < c.input.size() && (ms < 0 || c.input[next].at_ms <= now + ms)) {
            now = std::max(now, c.input[next].at_ms);
            const std::string& bytes = c.input[next++].bytes;
            pump_feed(pump, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
            return true;
        }
        if (ms < 0) {
            ended = true;
            return false;
        }
        now += ms;
        return true;
    };
    std::string out;
    while (!ended) {
        const PumpStep step = pump_next(pump, c.unit, clock, wait);
        std::string event;
        switch (step.status) {
            case PumpStatus::Key: event = key_name(step.key); break;
            case PumpStatus::Position:
                event = "Position(" + std::to_string(step.row) + "," + std::to_string(step.col) + ")";
                break;
            case PumpStatus::DeviceAttributes: event = "Attributes@" + std::to_string(now); break;
            case PumpStatus::RepliesTimedOut: event = "TimedOut@" + std::to_string(now); break;
            case PumpStatus::Wait: continue;
        }
        if (!out.empty()) out += ' ';
        out += event;
    }
    return out;
}

class Pump : public ::testing::TestWithParam<PumpCase> {};

TEST_P(Pump, GivesTheEvents) {
    KeyPump pump;
    EXPECT_EQ(pump_run(GetParam(), pump), GetParam().events);
}

std::string case_name(const ::testing::TestParamInfo<PumpCase>& info) { return info.param.name; }

const std::string lf_report = "\x1b[25;3R";

INSTANTIATE_TEST_SUITE_P(
    TimedBursts, Pump,
    ::testing::ValuesIn(std::vector<PumpCase>{
        // One key press, one key where a wait takes presses; every key where it takes keys.
        {"alt_x_at_a_page", {{0, "\x1bx"}, {500, "y"}}, "Esc y", KeyUnit::Press},
        {"alt_x_at_the_entry_line", {{0, "\x1bx"}, {500, "y"}}, "Esc x y"},
        {"alt_enter_at_a_page", {{0, "\x1b\r"}}, "Esc", KeyUnit::Press},
        {"alt_x_split_by_the_link", {{0, "\x1b"}, {30, "x"}}, "Esc", KeyUnit::Press},
        {"esc_then_x_typed_later", {{0, "\x1b"}, {300, "x"}}, "Esc x", KeyUnit::Press},
        {"letter_and_combining_mark_at_a_page", {{0, "e\xcc\x81"}, {400, "f"}}, "e f", KeyUnit::Press},
        {"letter_and_combining_mark_at_the_entry_line", {{0, "e\xcc\x81"}}, "e U+769"},
        {"mouse_report_split_after_esc_bracket_m", {{0, "\x1b[M"}, {5, " !!"}, {300, "q"}}, "q", KeyUnit::Press},
        {"mouse_report_in_three_pieces", {{0, "\x1b[M"}, {5, " "}, {10, "!!"}}, ""},
        {"sco_f1_then_a_typed_key", {{0, "\x1b[M"}, {200, "a"}}, "F1 a", KeyUnit::Press},
        // A stray ESC [ times out; keys typed a second later are keys.
        {"digits_after_a_stray_csi", {{0, "\x1b["}, {2000, "4"}, {2100, "4"}, {2200, "q"}, {2300, "w"}},
         "Other 4 4 q w"},
        {"tail_just_after_the_time_out_dropped", {{0, "\x1b["}, {1100, "D"}, {1400, "x"}}, "Other x"},
        // Answers to position requests, and what comes after their time-out.
        {"position_answers", {{40, lf_report + lf_report}}, "Position(25,3) Position(25,3)", KeyUnit::Key, 2},
        {"third_answer_not_asked_for", {{5, "\x1b[3;4R\x1b[3;5R\x1b[3;6R"}}, "Position(3,4) Position(3,5)",
         KeyUnit::Key, 2},
        {"shift_f3_after_the_probe_timed_out", {{1500, "\x1b[1;2R"}}, "TimedOut@1000 F3", KeyUnit::Key, 2},
        {"late_answers_swallowed", {{1500, lf_report + lf_report + "q"}}, "TimedOut@1000 q", KeyUnit::Key, 2},
        {"keys_before_the_answers", {{10, "a" + lf_report + "b"}}, "a Position(25,3) b", KeyUnit::Key, 1},
        // The lone-Esc wait follows the round trip the first answer measured.
        {"esc_split_on_a_slow_link_decodes",
         {{200, lf_report}, {300, "1\x1b"}, {500, "[D"}, {600, "3"}}, "Position(25,3) 1 Left 3", KeyUnit::Key, 1},
        {"esc_split_on_a_local_link_is_esc",
         {{2, lf_report}, {300, "1\x1b"}, {500, "[D"}, {600, "3"}}, "Position(25,3) 1 Esc 3", KeyUnit::Key, 1},
        {"lone_esc_on_a_slow_link", {{200, lf_report}, {300, "\x1b"}, {1000, "x"}}, "Position(25,3) Esc x",
         KeyUnit::Key, 1},
        // The hand-back's question: its answer follows every answer before it.
        {"device_attributes_after_late_answers",
         {{1500, lf_report + "x" + lf_report + "\x1b[?62;22c"}}, "TimedOut@1000 x Attributes@1500", KeyUnit::Key, 2,
         1000, true},
        {"device_attributes_ends_the_awaited_positions", {{300, lf_report + "\x1b[?1;2c"}},
         "Position(25,3) Attributes@300", KeyUnit::Key, 2, 1000, true},
        {"device_attributes_never_answered", {}, "TimedOut@4000", KeyUnit::Key, 0, 1000, true},
    }),
    case_name);

// Alt-x at the title: its Esc leaves the title, and its x is no key at the
// entry line that follows.
TEST(KeyPump, RestOfAPressIsDroppedWhateverWaitsNext) {
    KeyPump pump;
    const std::string alt_x = "\x1bx", y = "y";
    pump_feed(pump, reinterpret_cast<const std::uint8_t*>(alt_x.data()), alt_x.size(), 0);
    PumpStep step = pump_step(pump, 0, KeyUnit::Press);
    ASSERT_EQ(step.status, PumpStatus::Key);
    EXPECT_EQ(step.key, plain_key(KeyCode::Escape));
    EXPECT_EQ(pump_step(pump, 0, KeyUnit::Key).status, PumpStatus::Wait);
    pump_feed(pump, reinterpret_cast<const std::uint8_t*>(y.data()), y.size(), 300);
    step = pump_step(pump, 300, KeyUnit::Key);
    ASSERT_EQ(step.status, PumpStatus::Key);
    EXPECT_EQ(step.key, text_key(U'y'));
}

TEST(KeyPump, EscapeWaitFollowsTheRoundTrip) {
    const struct {
        int round_trip_ms;
        int wait_ms;
    } rows[] = {{0, escape_timeout_ms}, {20, escape_timeout_ms}, {100, 200}, {200, 400}, {1500, escape_wait_ceiling_ms}};
    for (const auto& r : rows) EXPECT_EQ(link_escape_wait_ms(r.round_trip_ms), r.wait_ms) << r.round_trip_ms;

    // The probe's answer, on time or past its time-out: its measure sets the
    // lone-Esc wait and the wait for answers still due.
    const struct {
        int answer_ms;
        int escape_wait_ms;
        int reply_wait_ms;
    } answers[] = {
        {180, 360, reply_wait_limit_ms},
        {100, 200, reply_wait_limit_ms},
        {900, escape_wait_ceiling_ms, reply_wait_limit_ms},
        {1100, escape_wait_ceiling_ms, reply_wait_limit_ms},
        {3000, escape_wait_ceiling_ms, 6000},
        {12000, escape_timeout_ms, reply_wait_limit_ms},  // past the slowest link worked at: not measured
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer_ms);
        KeyPump pump;
        pump_run(PumpCase{"", {{a.answer_ms, lf_report}}, "", KeyUnit::Key, 1}, pump);
        EXPECT_EQ(pump.decoder.escape_wait_ms, a.escape_wait_ms);
        EXPECT_EQ(reply_wait_ms(pump.round_trip_ms), a.reply_wait_ms);
        EXPECT_FALSE(pump_replies_due(pump, a.answer_ms)) << "nothing left to come";
    }
    EXPECT_EQ(reply_wait_ms(60000), reply_wait_ceiling_ms);
}

// The hand-back's question on a link measured slow waits as long as the
// link needs: its answer after 3 s comes within the wait.
TEST(KeyPump, HandBackWaitFollowsTheRoundTrip) {
    KeyPump pump;
    pump_run(PumpCase{"", {{3000, lf_report}}, "", KeyUnit::Key, 1}, pump);
    ASSERT_EQ(pump.round_trip_ms, 3000);
    pump_await_device_attributes(pump, 10000);
    EXPECT_EQ(pump.device_attributes_deadline_ms, 16000);
    // Asked before the round trip was known: a late answer's measure moves
    // the deadline (4 s without it).
    KeyPump early;
    EXPECT_EQ(pump_run(PumpCase{"", {{2400, lf_report}, {4500, "\x1b[?62;22c"}}, "", KeyUnit::Key, 1, 1000, true}, early),
              "TimedOut@1000 Attributes@4500");
    EXPECT_EQ(early.round_trip_ms, 2400);
}

// Whether the hand-back must ask a last question: while answers are awaited,
// and after a time-out until a terminal that slow would have answered.
TEST(KeyPump, RepliesDueUntilAnsweredOrGivenUp) {
    KeyPump answered;
    pump_run(PumpCase{"", {{40, lf_report}}, "", KeyUnit::Key, 1}, answered);
    EXPECT_FALSE(pump_replies_due(answered, 50));

    KeyPump silent;
    EXPECT_FALSE(pump_replies_due(silent, 0));
    pump_await_positions(silent, 2, 0, 1000);
    EXPECT_TRUE(pump_replies_due(silent, 10));
    pump_run(PumpCase{"", {}, "TimedOut@1000"}, silent);
    EXPECT_TRUE(pump_replies_due(silent, 1000));
    EXPECT_TRUE(pump_replies_due(silent, reply_wait_limit_ms - 1));
    EXPECT_FALSE(pump_replies_due(silent, reply_wait_limit_ms));
}

// A deadline that passed while nothing was read (the program stopped or
// busy) is decided only after one more look at the input.
TEST(KeyPump, LooksOnceMoreBeforeATimeOut) {
    KeyPump pump;
    const std::string head = "\x1b[1;5";
    pump_feed(pump, reinterpret_cast<const std::uint8_t*>(head.data()), head.size(), 0);
    pump_looked(pump, 0);
    EXPECT_EQ(pump_step(pump, 0, KeyUnit::Key).wait_ms, sequence_timeout_ms);
    PumpStep step = pump_step(pump, 5000, KeyUnit::Key);
    ASSERT_EQ(step.status, PumpStatus::Wait);
    EXPECT_EQ(step.wait_ms, 0);
    const std::string tail = "D";
    pump_feed(pump, reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size(), 5000);
    pump_looked(pump, 5000);
    step = pump_step(pump, 5000, KeyUnit::Key);
    ASSERT_EQ(step.status, PumpStatus::Key);
    EXPECT_EQ(step.key, plain_key(KeyCode::CtrlLeft));
}

TEST(KeyPump, EndedInputDecidesWhatHasBegun) {
    KeyPump pump;
    const std::string bytes = "\x1b";
    pump_feed(pump, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
    pump.input_ended = true;
    const PumpStep step = pump_step(pump, 0, KeyUnit::Key);
    ASSERT_EQ(step.status, PumpStatus::Key);
    EXPECT_EQ(step.key, plain_key(KeyCode::Escape));
    EXPECT_EQ(pump_step(pump, 0, KeyUnit::Key).wait_ms, -1);
}

}  // namespace
