// Byte sequences of the common terminal families, split and delayed as slow
// links deliver them, and the keys and reports they decode to.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "key_decoder.h"

namespace {

std::string key_name(const Key& k) {
    switch (k.code) {
        case KeyCode::Text:
            if (k.value > 0x20 && k.value < 0x7F) return std::string(1, static_cast<char>(k.value));
            return std::string("U+").append(std::to_string(k.value));
        case KeyCode::LegacyByte: return std::string("Byte(").append(std::to_string(k.value)).append(")");
        case KeyCode::Control: return std::string("Ctrl(").append(std::to_string(k.value)).append(")");
        case KeyCode::Enter: return "Enter";
        case KeyCode::Tab: return "Tab";
        case KeyCode::Backspace: return "Backspace";
        case KeyCode::Escape: return "Esc";
        case KeyCode::Up: return "Up";
        case KeyCode::Down: return "Down";
        case KeyCode::Left: return "Left";
        case KeyCode::Right: return "Right";
        case KeyCode::Home: return "Home";
        case KeyCode::End: return "End";
        case KeyCode::Insert: return "Ins";
        case KeyCode::Delete: return "Del";
        case KeyCode::PageUp: return "PgUp";
        case KeyCode::PageDown: return "PgDn";
        case KeyCode::CtrlLeft: return "CtrlLeft";
        case KeyCode::CtrlRight: return "CtrlRight";
        case KeyCode::CtrlEnd: return "CtrlEnd";
        case KeyCode::Function: return std::string("F").append(std::to_string(k.value));
        case KeyCode::CtrlC: return "CtrlC";
        case KeyCode::CtrlBreak: return "CtrlBreak";
        case KeyCode::Suspend: return "Suspend";
        case KeyCode::Other: return "Other";
    }
    return "?";
}

// One read from the terminal and how long nothing follows it.
struct Burst {
    std::string bytes;
    int idle_after_ms = 0;
};

void feed(KeyDecoder& dec, const std::string& bytes, long long now_ms = 0, std::size_t from = 0,
          std::size_t n = std::string::npos) {
    n = std::min(n, bytes.size() - from);
    decoder_feed(dec, reinterpret_cast<const std::uint8_t*>(bytes.data()) + from, n, now_ms);
}

// Feeds each burst as one read at the time it comes and drains the keys;
// then lets the burst's idle time pass, the decoder asked again at each
// deadline that falls within it. At the end every wait runs out. Keys and
// reports come back as space-separated names; with mark_presses, a key that
// continues the key press before it is marked "+".
std::string run(const std::vector<Burst>& bursts, bool utf8 = true, int awaited_reports = 0,
                bool mark_presses = false) {
    KeyDecoder dec;
    dec.utf8 = utf8;
    int awaited = awaited_reports;  // the caller's count: a report is one answer
    long long now = 0;
    std::string out;
    auto drain = [&] {
        for (;;) {
            dec.awaiting.position = awaited > 0;
            DecodeResult r = decoder_next(dec, now);
            if (r.status == DecodeStatus::Key) {
                if (!out.empty()) out += ' ';
                if (mark_presses && r.continues_press) out += '+';
                out += key_name(r.key);
            } else if (r.status == DecodeStatus::Report) {
                --awaited;
                if (!out.empty()) out += ' ';
                out.append("Report(").append(std::to_string(r.report.row)).append(",");
                out.append(std::to_string(r.report.col)).append(")");
            } else {
                return r.status;
            }
        }
    };
    for (const Burst& burst : bursts) {
        for (std::size_t fed = 0; fed < burst.bytes.size();) {
            std::size_t n = std::min(decoder_space(dec), burst.bytes.size() - fed);
            feed(dec, burst.bytes, now, fed, n);
            fed += n;
            drain();
        }
        const long long until = now + burst.idle_after_ms;
        for (long long deadline = decoder_deadline(dec); deadline >= 0 && deadline <= until;
             deadline = decoder_deadline(dec)) {
            now = deadline;
            drain();
        }
        now = until;
    }
    if (drain() == DecodeStatus::Partial) {
        now = decoder_deadline(dec);
        drain();
    }
    return out;
}

// Bytes as C escapes, for test names and messages.
std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out.append("\\x").append(1, hex[c >> 4]).append(1, hex[c & 15]);
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<Burst> bursts;
    const char* keys;
    int awaited_reports = 0;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// A failing case shows its bursts: the bytes and the pause after each.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << ":";
    for (const Burst& b : c.bursts) *os << " \"" << escaped(b.bytes) << "\"+" << b.idle_after_ms << "ms";
    if (c.awaited_reports > 0) *os << " (" << c.awaited_reports << " report awaited)";
}

class Decoding : public ::testing::TestWithParam<Case> {};

TEST_P(Decoding, GivesTheKeys) {
    const Case& c = GetParam();
    EXPECT_EQ(run(c.bursts, true, c.awaited_reports), c.keys);
}

// The same, with the keys that continue a key press marked "+".
class Presses : public ::testing::TestWithParam<Case> {};

TEST_P(Presses, GroupTheKeysOfOnePress) {
    const Case& c = GetParam();
    EXPECT_EQ(run(c.bursts, true, c.awaited_reports, true), c.keys);
}

// Each sequence arrives whole, in one read.
INSTANTIATE_TEST_SUITE_P(
    WholeSequences, Decoding,
    ::testing::ValuesIn(std::vector<Case>{
        {"printable", {{"a1 ~"}}, "a 1 U+32 ~"},
        {"enter_cr_lf_crlf", {{"\r\n\n\r"}}, "Enter Enter Enter"},
        {"backspace_both", {{"\x7f\x08"}}, "Backspace Backspace"},
        {"tab", {{"\t"}}, "Tab"},
        {"ctrl_c", {{"\x03"}}, "CtrlC"},
        {"ctrl_backslash_is_break", {{"\x1c"}}, "CtrlBreak"},
        {"ctrl_z_suspends", {{"\x1a"}}, "Suspend"},
        {"nul_and_other_controls", {{std::string("\0\x01", 2)}}, "Ctrl(0) Ctrl(1)"},
        {"csi_arrows", {{"\x1b[A\x1b[B\x1b[C\x1b[D"}}, "Up Down Right Left"},
        {"ss3_arrows", {{"\x1bOA\x1bOB\x1bOC\x1bOD"}}, "Up Down Right Left"},
        {"home_end_csi_ss3", {{"\x1b[H\x1b[F\x1bOH\x1bOF"}}, "Home End Home End"},
        {"home_end_vt220_rxvt", {{"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}}, "Home End Home End"},
        {"editing_keys", {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, "Ins Del PgUp PgDn"},
        {"xterm_ctrl_arrows", {{"\x1b[1;5D\x1b[1;5C"}}, "CtrlLeft CtrlRight"},
        {"xterm_ctrl_end", {{"\x1b[1;5F\x1b[4;5~\x1b[8;5~"}}, "CtrlEnd CtrlEnd CtrlEnd"},
        {"rxvt_ctrl_arrows_and_end", {{"\x1bOd\x1bOc\x1b[8^\x1b[4^"}}, "CtrlLeft CtrlRight CtrlEnd CtrlEnd"},
        {"shifted_keys_act_plain", {{"\x1b[1;2D\x1b[d\x1b[3$\x1b[1;3A"}}, "Left Left Del Up"},
        {"f1_f4_ss3", {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}}, "F1 F2 F3 F4"},
        {"f1_f4_vt220", {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}}, "F1 F2 F3 F4"},
        {"f1_f4_xterm_shifted", {{"\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S"}}, "F1 F2 F3 F4"},
        {"f1_f5_linux", {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}}, "F1 F2 F3 F4 F5"},
        {"f5_f12", {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
         "F5 F6 F7 F8 F9 F10 F11 F12"},
        {"f13_f20", {{"\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~"}},
         "F13 F14 F15 F16 F17 F18 F19 F20"},
        {"sco_f1_alone", {{"\x1b[M"}}, "F1"},
        {"sco_f1_then_a_sequence", {{"\x1b[M\x1b[A"}}, "F1 Up"},
        {"keypad_application_mode", {{"\x1bOq\x1bOk\x1bOM"}}, "1 + Enter"},
        {"utf8", {{"\xc3\xa9\xe2\x94\x80"}}, "U+233 U+9472"},
        // Every complete key sequence is a key, known or not.
        {"shift_tab_is_other", {{"\x1b[Z"}}, "Other"},
        {"unknown_sequences_are_other", {{"\x1b[99~x\x1b[5;5;5;5zy\x1bO~"}}, "Other x Other y Other"},
        {"control_inside_csi_ends_it", {{"\x1b[1\rq"}}, "Other Enter q"},
        {"invalid_utf8_dropped", {{"\xff\xc3(\xed\xa0\x80\xc0\xafq"}}, "( q"},
        {"truncated_utf8_at_end", {{"q\xe2\x94"}}, "q Other"},
        {"truncated_csi_at_end", {{"q\x1b[1;"}}, "q Other"},
        // Esc and a key in the same read: Esc, then that key.
        {"esc_between_digits", {{"1\x1b" "2"}}, "1 Esc 2"},
        {"alt_letter_is_esc_then_letter", {{"\x1bxq"}}, "Esc x q"},
        {"double_escape", {{"\x1b\x1b"}}, "Esc Esc"},
        {"escape_then_sequence", {{"\x1b\x1b[A"}}, "Esc Up"},
        {"escape_then_enter", {{"\x1b\r"}}, "Esc Enter"},
        {"escape_then_utf8", {{"\x1b\xc3\xa9"}}, "Esc U+233"},
        {"escape_then_unended_string_is_keys", {{"\x1b]q\r"}}, "Esc ] q Enter"},
        {"escape_then_string_cut_by_sequence", {{"\x1bP\x1b[A"}}, "Esc P Up"},
    }),
    case_name);

// CSI-u and modifyOtherKeys forms: the key they name where it is plain.
INSTANTIATE_TEST_SUITE_P(
    CodePointForms, Decoding,
    ::testing::ValuesIn(std::vector<Case>{
        {"enter_tab_esc_backspace", {{"\x1b[13u\x1b[9u\x1b[27u\x1b[127u"}}, "Enter Tab Esc Backspace"},
        {"printable", {{"\x1b[97u\x1b[233u"}}, "a U+233"},
        {"shifted_letter", {{"\x1b[97;2u\x1b[97:65;2u"}}, "A A"},
        {"caps_lock_letter", {{"\x1b[97;65u\x1b[97;66u"}}, "A a"},
        {"ctrl_letters", {{"\x1b[99;5u\x1b[97;5u\x1b[92;5u\x1b[109;5u"}}, "CtrlC Ctrl(1) CtrlBreak Enter"},
        {"modify_other_keys", {{"\x1b[27;5;99~\x1b[27;2;33~"}}, "CtrlC !"},
        {"not_plain_is_other", {{"\x1b[97;3u\x1b[9;2u\x1b[13;5u\x1b[57399u\x1b[u\x1b[99;6u"}},
         "Other Other Other Other Other Other"},
    }),
    case_name);

// What terminals report on their own is swallowed; the keys around it stay.
INSTANTIATE_TEST_SUITE_P(
    Reports, Decoding,
    ::testing::ValuesIn(std::vector<Case>{
        {"focus", {{"\x1b[I\x1b[Oa"}}, "a"},
        {"bracketed_paste_markers", {{"\x1b[200~ab\x1b[201~"}}, "a b"},
        {"sgr_mouse", {{"\x1b[<0;12;5M\x1b[<0;12;5mq"}}, "q"},
        {"urxvt_mouse", {{"\x1b[32;10;5Mq"}}, "q"},
        {"x10_mouse", {{"\x1b[M !!q"}}, "q"},
        {"device_attributes", {{"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c\x1b[>41;354;0cq"}}, "q"},
        {"status_and_window_reports", {{"\x1b[0n\x1b[8;25;80tq"}}, "q"},
        {"mode_reports", {{"\x1b[?2004;2$y\x1b[2;1$y\x1b[?0uq"}}, "q"},
        {"position_report_not_awaited", {{"\x1b[12;40Rq"}}, "q"},
        {"osc_ended_by_bel_and_st", {{"\x1b]11;rgb:0000/0000/0000\x07\x1b]10;rgb:ffff/ffff/ffff\x1b\\q"}}, "q"},
        {"dcs_apc_pm_sos", {{"\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\\x1b^x\x07\x1bXx\x1b\\q"}}, "q"},
        {"overlong_csi_swallowed_whole", {{"\x1b[" + std::string(5000, '1') + "~q"}}, "q"},
        {"position_report_awaited", {{"a\x1b[5;7Rb"}}, "a Report(5,7) b", 1},
        {"awaited_report_that_looks_like_shift_f3", {{"\x1b[1;2R"}}, "Report(1,2)", 1},
        {"one_report_per_request", {{"\x1b[5;7R\x1b[5;7R\x1b[1;2R"}}, "Report(5,7) F3", 1},
    }),
    case_name);

// Bursts with the idle time after each: keys whose bytes arrive apart.
INSTANTIATE_TEST_SUITE_P(
    SplitTimings, Decoding,
    ::testing::ValuesIn(std::vector<Case>{
        {"csi_final_late_within_wait", {{"\x1b[", 200}, {"D"}}, "Left"},
        {"csi_final_just_inside_wait", {{"\x1b[", sequence_timeout_ms - 1}, {"D"}}, "Left"},
        {"csi_parameters_split", {{"\x1b[1;", 150}, {"5D"}}, "CtrlLeft"},
        {"ss3_final_late", {{"\x1bO", 300}, {"A"}}, "Up"},
        {"bracket_within_esc_wait", {{"\x1b", escape_timeout_ms - 10}, {"[A"}}, "Up"},
        {"utf8_split_60ms", {{"\xc3", 60}, {"\xa9"}}, "U+233"},
        {"osc_split", {{"\x1b]11;rgb:0", 300}, {"/0/0\x07q"}}, "q"},
        {"paste_split_inside_a_key", {{"\x1b[5~\x1b[5"}, {"~"}}, "PgUp PgUp"},
        {"lone_esc_after_its_wait", {{"\x1b", escape_timeout_ms}}, "Esc"},
        {"esc_then_letter_next_read", {{"\x1b", 20}, {"x"}}, "Esc x"},
        {"esc_timed_out_then_letter", {{"\x1b", 60}, {"x"}}, "Esc x"},
        // A late tail is never typed.
        {"csi_timed_out_tail_dropped", {{"\x1b[", sequence_timeout_ms}, {"D"}}, "Other"},
        {"csi_timed_out_keys_after_tail_kept", {{"\x1b[1;5", sequence_timeout_ms}, {"Dx"}}, "Other x"},
        {"csi_timed_out_tail_over_two_reads", {{"\x1b[", sequence_timeout_ms}, {"1;"}, {"5D"}}, "Other"},
        {"csi_timed_out_then_enter_kept", {{"\x1b[", sequence_timeout_ms}, {"\r"}}, "Other Enter"},
        {"esc_timed_out_csi_tail_dropped", {{"\x1b", 60}, {"[1;5D"}}, "Esc"},
        {"esc_timed_out_ss3_tail_dropped", {{"\x1b", 60}, {"OA"}}, "Esc"},
        {"esc_timed_out_then_capital_o_kept", {{"\x1b", 60}, {"O"}, {"k"}}, "Esc O k"},
        {"utf8_timed_out", {{"\xc3", sequence_timeout_ms}, {"\xa9x"}}, "Other x"},
        {"string_timed_out_was_esc_and_keys", {{"\x1bP", sequence_timeout_ms}}, "Esc P"},
        // Only what arrives in one read belongs together.
        {"sco_f1_then_keys_next_read", {{"\x1b[M"}, {"abc"}}, "F1 a b c"},
        {"lf_after_cr_next_read", {{"\r"}, {"\n"}}, "Enter Enter"},
        {"report_split", {{"\x1b[5;", 100}, {"7Rq"}}, "Report(5,7) q", 1},
        {"report_timed_out_is_no_key", {{"\x1b[5;", sequence_timeout_ms}, {"7Rq"}}, "q", 1},
        {"key_timed_out_while_report_awaited", {{"\x1b[", sequence_timeout_ms}, {"Aq"}}, "Other q", 1},
        // A late tail only shortly after the time-out, and no longer than a sequence.
        {"digits_typed_a_second_after_a_stray_csi",
         {{"\x1b[", sequence_timeout_ms + 1000}, {"4", 100}, {"4", 100}, {"q", 100}, {"w"}},
         "Other 4 4 q w"},
        {"csi_tail_just_inside_its_window", {{"\x1b[", sequence_timeout_ms + late_tail_window_ms}, {"1~x"}}, "Other x"},
        {"csi_tail_past_its_window_typed", {{"\x1b[", sequence_timeout_ms + late_tail_window_ms + 1}, {"1~x"}},
         "Other 1 ~ x"},
        {"esc_tail_past_its_window_typed", {{"\x1b", escape_timeout_ms + late_tail_window_ms + 1}, {"[A"}}, "Esc [ A"},
        {"tail_stops_at_the_longest_sequence", {{"\x1b[1", sequence_timeout_ms}, {std::string(70, '2') + "x"}},
         "Other 2 2 2 2 2 2 2 2 2 x"},
        // ESC [ M waits as briefly as a lone ESC for the mouse report it may begin.
        {"sco_f1_waits_only_the_escape_wait", {{"\x1b[M", escape_timeout_ms}, {"abc"}}, "F1 a b c"},
        {"x10_mouse_cut_in_its_burst", {{"\x1b[M !", escape_timeout_ms}}, "F1 U+32 !"},
    }),
    case_name);

// Keys of one press: an ESC prefix and the key after it, a character and
// its combining marks, each in one read.
INSTANTIATE_TEST_SUITE_P(
    OnePress, Presses,
    ::testing::ValuesIn(std::vector<Case>{
        {"alt_letter", {{"\x1bxq"}}, "Esc +x q"},
        {"alt_enter", {{"\x1b\r"}}, "Esc +Enter"},
        {"alt_escape_and_alt_up", {{"\x1b\x1b\x1b\x1b[A"}}, "Esc +Esc Esc +Up"},
        {"combining_acute", {{"e\xcc\x81" "a"}}, "e +U+769 a"},
        {"two_marks", {{"a\xcc\x81\xcc\xa3"}}, "a +U+769 +U+803"},
        {"mark_after_a_key_is_its_own", {{"\r\xcc\x81"}}, "Enter U+769"},
        {"esc_and_key_in_two_reads", {{"\x1b", 20}, {"x"}}, "Esc x"},
        {"mark_in_the_next_read", {{"e"}, {"\xcc\x81"}}, "e U+769"},
        {"esc_timed_out_then_key", {{"\x1b", escape_timeout_ms}, {"x"}}, "Esc x"},
    }),
    case_name);

// Reads fed one after another before any key is taken stay separate bursts.
TEST(KeyDecoder, ReadsFedTogetherStayApart) {
    const struct {
        const char* first;
        const char* second;
        const char* keys;
    } cases[] = {
        {"\r", "\n", "Enter Enter"},
        {"\r\n", "\n", "Enter Enter"},
        {"\x1b[M", " !!q", "F1 U+32 ! ! q"},
        {"\x1b[M !", "!q", "F1 U+32 ! ! q"},
    };
    for (const auto& c : cases) {
        KeyDecoder dec;
        const std::string first = c.first, second = c.second;
        feed(dec, first);
        feed(dec, second);
        std::string keys;
        for (DecodeResult r = decoder_next(dec, 0); r.status == DecodeStatus::Key; r = decoder_next(dec, 0)) {
            if (!keys.empty()) keys += ' ';
            keys += key_name(r.key);
        }
        EXPECT_EQ(keys, c.keys) << first;
    }
}

TEST(KeyDecoder, StringPastItsBoundIsKeys) {
    const std::string body(600, 'x');
    std::string expected = "Esc ]";
    for (std::size_t i = 0; i < body.size(); ++i) expected += " x";
    EXPECT_EQ(run({{"\x1b]" + body + "\x07"}}), expected + " Ctrl(7)");
}

TEST(KeyDecoder, WaitIsShortOnlyForALoneEscape) {
    const struct {
        const char* bytes;
        int wait_ms;
    } waits[] = {{"\x1b", escape_timeout_ms},    {"\x1b[", sequence_timeout_ms},   {"\x1bO", sequence_timeout_ms},
                 {"\x1b[1;", sequence_timeout_ms}, {"\x1b[[", sequence_timeout_ms}, {"\xe2\x94", sequence_timeout_ms},
                 {"\x1b]0;t", sequence_timeout_ms}, {"\x1b[M", escape_timeout_ms}, {"\x1b[M !", escape_timeout_ms}};
    for (const auto& w : waits) {
        KeyDecoder dec;
        const std::string bytes = w.bytes;
        feed(dec, bytes);
        ASSERT_EQ(decoder_next(dec, 0).status, DecodeStatus::Partial) << bytes.substr(1);
        EXPECT_EQ(decoder_wait_ms(dec), w.wait_ms) << bytes.substr(1);
        EXPECT_EQ(decoder_next(dec, w.wait_ms - 1).status, DecodeStatus::Partial) << bytes.substr(1);
        EXPECT_EQ(decoder_next(dec, w.wait_ms).status, DecodeStatus::Key) << bytes.substr(1);
    }
}

// Keys decoded slowly must not make the end of a read look timed out: a
// Partial only runs out after it has been reported with nothing fed since.
TEST(KeyDecoder, PartialRunsOutOnlyAfterItWasReported) {
    KeyDecoder dec;
    feed(dec, "\x1b[5", 0);
    EXPECT_EQ(decoder_next(dec, 5000).status, DecodeStatus::Partial);  // its wait starts now
    feed(dec, "~", 5000);
    DecodeResult r = decoder_next(dec, 5000);
    ASSERT_EQ(r.status, DecodeStatus::Key);
    EXPECT_EQ(r.key, plain_key(KeyCode::PageUp));

    // New bytes restart the wait: ESC, then "[" after the Esc wait.
    feed(dec, "\x1b", 6000);
    EXPECT_EQ(decoder_next(dec, 6000).status, DecodeStatus::Partial);
    feed(dec, "[", 6000 + escape_timeout_ms + 10);
    EXPECT_EQ(decoder_next(dec, 6000 + escape_timeout_ms + 10).status, DecodeStatus::Partial);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    const std::string bytes = "\x1b[1;5D";
    for (std::size_t split = 1; split < bytes.size(); ++split) {
        KeyDecoder dec;
        feed(dec, bytes, 0, 0, split);
        EXPECT_EQ(decoder_next(dec, 10).status, DecodeStatus::Partial) << "split at " << split;
        feed(dec, bytes, 10, split);
        DecodeResult r = decoder_next(dec, 0);
        ASSERT_EQ(r.status, DecodeStatus::Key);
        EXPECT_EQ(r.key, plain_key(KeyCode::CtrlLeft));
        EXPECT_EQ(decoder_next(dec, 0).status, DecodeStatus::Empty);
    }
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeoutThenIsEscape) {
    KeyDecoder dec;
    feed(dec, "\x1b");
    EXPECT_EQ(decoder_next(dec, 0).status, DecodeStatus::Partial);
    EXPECT_EQ(decoder_next(dec, escape_timeout_ms - 1).status, DecodeStatus::Partial);
    DecodeResult r = decoder_next(dec, escape_timeout_ms);
    ASSERT_EQ(r.status, DecodeStatus::Key);
    EXPECT_EQ(r.key, plain_key(KeyCode::Escape));
}

TEST(KeyDecoder, Utf8CharacterSplitAcrossReads) {
    KeyDecoder dec;
    const std::string bytes = "\xe2\x94\x80";
    feed(dec, bytes, 0, 0, 1);
    EXPECT_EQ(decoder_next(dec, 0).status, DecodeStatus::Partial);
    feed(dec, bytes, 0, 1);
    DecodeResult r = decoder_next(dec, 0);
    ASSERT_EQ(r.status, DecodeStatus::Key);
    EXPECT_EQ(r.key, text_key(U'─'));
}

TEST(KeyDecoder, EightBitLocaleGivesBytes) {
    EXPECT_EQ(run({{"\xe9\x1b\xe9"}}, false), "Byte(233) Esc Byte(233)");
}

}  // namespace
