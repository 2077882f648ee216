// Byte sequences of the common terminal families and the keys they decode to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_decoder.h"

namespace {

// Feeds all bytes at once and drains every key, letting the Esc wait expire.
std::vector<Key> decode(const std::string& bytes, bool utf8 = true) {
    KeyDecoder dec;
    dec.utf8 = utf8;
    std::vector<Key> keys;
    std::size_t fed = 0;
    for (;;) {
        std::size_t n = std::min(decoder_space(dec), bytes.size() - fed);
        decoder_feed(dec, reinterpret_cast<const std::uint8_t*>(bytes.data()) + fed, n);
        fed += n;
        DecodeResult r = decoder_next(dec, 0);
        if (r.status == DecodeStatus::Partial && fed == bytes.size()) r = decoder_next(dec, escape_timeout_ms);
        if (r.status == DecodeStatus::Key) {
            keys.push_back(r.key);
            continue;
        }
        if (fed == bytes.size() && r.status == DecodeStatus::Empty) return keys;
    }
}

std::string describe(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& k : keys) {
        out += '(';
        out += std::to_string(static_cast<int>(k.code));
        out += ',';
        out += std::to_string(k.value);
        out += ')';
    }
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

const Key up = plain_key(KeyCode::Up), down = plain_key(KeyCode::Down), left = plain_key(KeyCode::Left),
          right = plain_key(KeyCode::Right), home = plain_key(KeyCode::Home), end = plain_key(KeyCode::End),
          ins = plain_key(KeyCode::Insert), del = plain_key(KeyCode::Delete), pgup = plain_key(KeyCode::PageUp),
          pgdn = plain_key(KeyCode::PageDown), cleft = plain_key(KeyCode::CtrlLeft),
          cright = plain_key(KeyCode::CtrlRight), cend = plain_key(KeyCode::CtrlEnd),
          enter = plain_key(KeyCode::Enter), esc = plain_key(KeyCode::Escape);

Key f(int n) { return Key{KeyCode::Function, static_cast<std::uint32_t>(n)}; }

std::vector<Case> cases() {
    return {
        {"printable", "a1 ~", {text_key('a'), text_key('1'), text_key(' '), text_key('~')}},
        {"enter_cr_lf_crlf", "\r\n\n\r", {enter, enter, enter}},
        {"backspace_both", std::string("\x7f\x08"), {plain_key(KeyCode::Backspace), plain_key(KeyCode::Backspace)}},
        {"tab", "\t", {plain_key(KeyCode::Tab)}},
        {"ctrl_c", "\x03", {plain_key(KeyCode::CtrlC)}},
        {"ctrl_backslash_is_break", "\x1c", {plain_key(KeyCode::CtrlBreak)}},
        {"ctrl_z_suspends", "\x1a", {plain_key(KeyCode::Suspend)}},
        {"nul_and_other_controls", std::string("\0\x01", 2), {Key{KeyCode::Control, 0}, Key{KeyCode::Control, 1}}},
        {"lone_escape", "\x1b", {esc}},
        {"double_escape", "\x1b\x1b", {esc, esc}},
        {"escape_then_enter", "\x1b\r", {esc, enter}},
        {"csi_arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {up, down, right, left}},
        {"ss3_arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {up, down, right, left}},
        {"home_end_csi", "\x1b[H\x1b[F", {home, end}},
        {"home_end_ss3", "\x1bOH\x1bOF", {home, end}},
        {"home_end_vt220", "\x1b[1~\x1b[4~", {home, end}},
        {"home_end_rxvt", "\x1b[7~\x1b[8~", {home, end}},
        {"editing_keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ins, del, pgup, pgdn}},
        {"xterm_ctrl_arrows", "\x1b[1;5D\x1b[1;5C", {cleft, cright}},
        {"xterm_ctrl_end", "\x1b[1;5F\x1b[4;5~\x1b[8;5~", {cend, cend, cend}},
        {"rxvt_ctrl_arrows", "\x1bOd\x1bOc", {cleft, cright}},
        {"rxvt_ctrl_end", "\x1b[8^\x1b[4^", {cend, cend}},
        {"shifted_keys_act_plain", "\x1b[1;2D\x1b[d\x1b[3$\x1b[1;3A", {left, left, del, up}},
        {"f1_f4_ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {f(1), f(2), f(3), f(4)}},
        {"f1_f4_vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {f(1), f(2), f(3), f(4)}},
        {"f1_f5_linux", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {f(1), f(2), f(3), f(4), f(5)}},
        {"f1_modified_xterm", "\x1b[1;2P", {f(1)}},
        {"f5_f12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {f(5), f(6), f(7), f(8), f(9), f(10), f(11), f(12)}},
        {"utf8", "\xc3\xa9\xe2\x94\x80", {text_key(U'é'), text_key(U'─')}},
        {"unknown_csi_swallowed", "\x1b[99~x\x1b[5;5;5;5zy", {text_key('x'), text_key('y')}},
        {"focus_reports_swallowed", "\x1b[I\x1b[Oa", {text_key('a')}},
        {"bracketed_paste_markers_swallowed", "\x1b[200~ab\x1b[201~", {text_key('a'), text_key('b')}},
        {"sgr_mouse_swallowed", "\x1b[<0;12;5M\x1b[<0;12;5mq", {text_key('q')}},
        {"x10_mouse_swallowed", "\x1b[M !!q", {text_key('q')}},
        {"alt_letter_swallowed", "\x1bxq", {text_key('q')}},
        {"invalid_utf8_swallowed", "\xff\xc3(\xed\xa0\x80\xc0\xafq", {text_key('('), text_key('q')}},
        {"truncated_utf8_at_end", "q\xe2\x94", {text_key('q')}},
        {"truncated_csi_at_end", "q\x1b[1;", {text_key('q')}},
        {"control_inside_csi_ends_it", "\x1b[1\rq", {enter, text_key('q')}},
        {"overlong_csi_swallowed_whole", "\x1b[" + std::string(5000, '1') + "~q", {text_key('q')}},
        {"private_csi_swallowed", "\x1b[?1;2cq", {text_key('q')}},
    };
}

class Decoding : public ::testing::TestWithParam<Case> {};

TEST_P(Decoding, GivesTheKeys) {
    const Case& c = GetParam();
    EXPECT_EQ(describe(decode(c.bytes)), describe(c.keys));
}

INSTANTIATE_TEST_SUITE_P(Sequences, Decoding, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    const std::string bytes = "\x1b[1;5D";
    for (std::size_t split = 1; split < bytes.size(); ++split) {
        KeyDecoder dec;
        decoder_feed(dec, reinterpret_cast<const std::uint8_t*>(bytes.data()), split);
        EXPECT_EQ(decoder_next(dec, 10).status, DecodeStatus::Partial) << "split at " << split;
        decoder_feed(dec, reinterpret_cast<const std::uint8_t*>(bytes.data()) + split, bytes.size() - split);
        DecodeResult r = decoder_next(dec, 0);
        ASSERT_EQ(r.status, DecodeStatus::Key);
        EXPECT_EQ(r.key, plain_key(KeyCode::CtrlLeft));
        EXPECT_EQ(decoder_next(dec, 0).status, DecodeStatus::Empty);
    }
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeoutThenIsEscape) {
    KeyDecoder dec;
    const std::uint8_t escape = 0x1b;
    decoder_feed(dec, &escape, 1);
    EXPECT_EQ(decoder_next(dec, 0).status, DecodeStatus::Partial);
    EXPECT_EQ(decoder_next(dec, escape_timeout_ms - 1).status, DecodeStatus::Partial);
    DecodeResult r = decoder_next(dec, escape_timeout_ms);
    ASSERT_EQ(r.status, DecodeStatus::Key);
    EXPECT_EQ(r.key, plain_key(KeyCode::Escape));
}

TEST(KeyDecoder, Utf8CharacterSplitAcrossReads) {
    KeyDecoder dec;
    const std::uint8_t bytes[] = {0xe2, 0x94, 0x80};
    decoder_feed(dec, bytes, 1);
    EXPECT_EQ(decoder_next(dec, 0).status, DecodeStatus::Partial);
    decoder_feed(dec, bytes + 1, 2);
    DecodeResult r = decoder_next(dec, 0);
    ASSERT_EQ(r.status, DecodeStatus::Key);
    EXPECT_EQ(r.key, text_key(U'─'));
}

TEST(KeyDecoder, EightBitLocaleGivesBytes) {
    EXPECT_EQ(describe(decode("\xe9", false)), describe({Key{KeyCode::LegacyByte, 0xe9}}));
}

}  // namespace
