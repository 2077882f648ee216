// Windows console key events, turned into bytes and decoded by the shared
// decoder, give the keys the same keys give on a VT terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_decoder.h"
#include "key_event_bytes.h"

namespace {

using namespace win_key;

ConsoleKeyEvent press(std::uint16_t vk, char16_t unit = 0, std::uint32_t state = 0, std::uint16_t repeat = 1) {
    return ConsoleKeyEvent{true, vk, unit, state, repeat};
}

ConsoleKeyEvent release(std::uint16_t vk, char16_t unit = 0, std::uint32_t state = 0) {
    return ConsoleKeyEvent{false, vk, unit, state, 1};
}

std::string bytes_of(const std::vector<ConsoleKeyEvent>& events) {
    KeyEventTranslator tr;
    std::string out;
    for (const ConsoleKeyEvent& ev : events) {
        const KeyPress p = key_event_press(tr, ev);
        for (int i = 0; i < key_event_presses(ev); ++i) out.append(p.bytes, p.len);
    }
    return out;
}

// The bytes of the events as one burst, decoded with the Esc wait expired.
std::vector<Key> keys_of(const std::vector<ConsoleKeyEvent>& events) {
    std::string bytes = bytes_of(events);
    KeyDecoder dec;
    decoder_feed(dec, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
    std::vector<Key> keys;
    for (;;) {
        DecodeResult r = decoder_next(dec, 0);
        if (r.status == DecodeStatus::Partial) r = decoder_next(dec, sequence_timeout_ms);
        if (r.status != DecodeStatus::Key) return keys;
        keys.push_back(r.key);
    }
}

constexpr std::uint16_t vk_a = 'A';
constexpr std::uint16_t vk_shift = 0x10;
constexpr std::uint16_t vk_control = 0x11;

struct Case {
    const char* name;
    std::vector<ConsoleKeyEvent> events;
    std::vector<Key> keys;
};

TEST(KeyEventBytes, EventsDecodeToTheirKeys) {
    const Case cases[] = {
        {"letter, pressed and released", {press(vk_a, u'a'), release(vk_a, u'a')}, {text_key(U'a')}},
        {"accented letter", {press(0, u'\u00e9')}, {text_key(U'\u00e9')}},
        {"surrogate pair", {press(0, u'\xd83d'), press(0, u'\xde00')}, {text_key(U'\U0001F600')}},
        {"half a pair", {press(0, u'\xde00'), press(vk_a, u'a')}, {text_key(U'a')}},
        {"repeat count", {press(vk_a, u'x', 0, 3)}, {text_key(U'x'), text_key(U'x'), text_key(U'x')}},
        {"modifier keys alone", {press(vk_shift), press(vk_control, 0, left_ctrl), release(vk_shift)}, {}},
        {"key without character or name", {press(0)}, {}},
        {"Enter", {press(vk_return, u'\r')}, {plain_key(KeyCode::Enter)}},
        {"Backspace", {press(vk_back, u'\b')}, {plain_key(KeyCode::Backspace)}},
        {"Tab", {press(vk_tab, u'\t')}, {plain_key(KeyCode::Tab)}},
        {"Ctrl-C", {press('C', u'\x03', left_ctrl)}, {plain_key(KeyCode::CtrlC)}},
        {"Esc with its character", {press(vk_escape, u'\x1b')}, {plain_key(KeyCode::Escape)}},
        {"Esc without it", {press(vk_escape)}, {plain_key(KeyCode::Escape)}},
        {"arrows", {press(vk_up), press(vk_down), press(vk_right), press(vk_left)},
         {plain_key(KeyCode::Up), plain_key(KeyCode::Down), plain_key(KeyCode::Right), plain_key(KeyCode::Left)}},
        {"editing keys",
         {press(vk_home), press(vk_end), press(vk_insert), press(vk_delete), press(vk_prior), press(vk_next)},
         {plain_key(KeyCode::Home), plain_key(KeyCode::End), plain_key(KeyCode::Insert), plain_key(KeyCode::Delete),
          plain_key(KeyCode::PageUp), plain_key(KeyCode::PageDown)}},
        {"control with either control key",
         {press(vk_left, 0, left_ctrl), press(vk_right, 0, right_ctrl), press(vk_end, 0, left_ctrl)},
         {plain_key(KeyCode::CtrlLeft), plain_key(KeyCode::CtrlRight), plain_key(KeyCode::CtrlEnd)}},
        {"other modifiers leave the key itself",
         {press(vk_left, 0, shift | left_alt | enhanced_key), press(vk_home, 0, left_ctrl)},
         {plain_key(KeyCode::Left), plain_key(KeyCode::Home)}},
        {"function keys",
         {press(vk_f1), press(vk_f1 + 3, 0, shift), press(vk_f1 + 4), press(vk_f1 + 10), press(vk_f12, 0, left_ctrl)},
         {Key{KeyCode::Function, 1}, Key{KeyCode::Function, 4}, Key{KeyCode::Function, 5},
          Key{KeyCode::Function, 11}, Key{KeyCode::Function, 12}}},
        {"Alt and keypad digits: the character comes with the release of Alt",
         {press(vk_menu, 0, left_alt), press(0x61, 0, left_alt), release(vk_menu, u'\u00f1', left_alt)},
         {text_key(U'\u00f1')}},
        {"Alt and keypad digits with Num Lock off: 0233 as Insert, Down, Page Down, Page Down",
         {press(vk_menu, 0, left_alt), press(vk_insert, 0, left_alt), release(vk_insert, 0, left_alt),
          press(vk_down, 0, left_alt), release(vk_down, 0, left_alt), press(vk_next, 0, left_alt),
          release(vk_next, 0, left_alt), press(vk_next, 0, left_alt), release(vk_next, 0, left_alt),
          release(vk_menu, u'\u00e9')},
         {text_key(U'\u00e9')}},
        {"every keypad digit key with Alt is part of a code",
         {press(vk_end, 0, left_alt), press(vk_left, 0, left_alt), press(vk_clear, 0, left_alt),
          press(vk_right, 0, left_alt), press(vk_home, 0, left_alt), press(vk_up, 0, left_alt),
          press(vk_prior, 0, right_alt), press(0x69, 0, left_alt)},
         {}},
        {"the keys beside the keypad with Alt are still keys",
         {press(vk_down, 0, left_alt | enhanced_key), press(vk_insert, 0, left_alt | enhanced_key)},
         {plain_key(KeyCode::Down), plain_key(KeyCode::Insert)}},
        {"Alt with a letter: Esc, then the letter", {press('X', u'x', left_alt)},
         {plain_key(KeyCode::Escape), text_key(U'x')}},
        {"right Alt alone is Alt too", {press('X', u'x', right_alt)}, {plain_key(KeyCode::Escape), text_key(U'x')}},
        {"AltGr: left Ctrl and right Alt type the character", {press('Q', u'@', left_ctrl | right_alt)},
         {text_key(U'@')}},
        {"AltGr with an accented letter", {press('E', u'\u20ac', left_ctrl | right_alt)}, {text_key(U'\u20ac')}},
        {"Ctrl-Alt with a control character is Esc and the control key", {press('C', u'\x03', left_ctrl | left_alt)},
         {plain_key(KeyCode::Escape), plain_key(KeyCode::CtrlC)}},
        {"a VT console's Backspace and Pause", {press(0, u'\x7f'), press(0, u'\x1a')},
         {plain_key(KeyCode::Backspace), plain_key(KeyCode::Suspend)}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.events), c.keys) << c.name;
}

TEST(KeyEventBytes, SequencesAreTheXtermForms) {
    EXPECT_EQ(bytes_of({press(vk_f1)}), "\x1bOP");
    EXPECT_EQ(bytes_of({press(vk_f1, 0, shift)}), "\x1b[1;2P");
    EXPECT_EQ(bytes_of({press(vk_delete, 0, left_ctrl | shift)}), "\x1b[3;6~");
    EXPECT_EQ(bytes_of({press(vk_tab, u'\t', shift)}), "\x1b[Z");
    EXPECT_EQ(bytes_of({press('X', u'x', left_alt)}), "\x1bx");
    // The longest presses fit one KeyPress.
    EXPECT_EQ(bytes_of({press(vk_f12, 0, shift | left_alt | left_ctrl)}), "\x1b[24;8~");
    EXPECT_EQ(bytes_of({press(0, u'\xd83d', left_alt), press(0, u'\xde00', left_alt)}), "\x1b\xf0\x9f\x98\x80");
}

}  // namespace
