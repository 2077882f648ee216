// Turns a key event of the Windows console into the bytes a VT terminal
// sends for the same key, so that one key decoder serves every platform.
// A console that delivers VT input hands over those bytes as characters
// already; one that does not (or a key it does not translate) reports a
// virtual-key code, which is mapped here. Pure and platform-neutral: the
// Win32 values it needs are restated below, so it is tested everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win_key {

// Virtual-key codes.
inline constexpr std::uint16_t vk_back = 0x08;
inline constexpr std::uint16_t vk_tab = 0x09;
inline constexpr std::uint16_t vk_clear = 0x0C;  // keypad 5 with Num Lock off
inline constexpr std::uint16_t vk_return = 0x0D;
inline constexpr std::uint16_t vk_menu = 0x12;  // Alt
inline constexpr std::uint16_t vk_escape = 0x1B;
inline constexpr std::uint16_t vk_prior = 0x21;  // Page Up
inline constexpr std::uint16_t vk_next = 0x22;   // Page Down
inline constexpr std::uint16_t vk_end = 0x23;
inline constexpr std::uint16_t vk_home = 0x24;
inline constexpr std::uint16_t vk_left = 0x25;
inline constexpr std::uint16_t vk_up = 0x26;
inline constexpr std::uint16_t vk_right = 0x27;
inline constexpr std::uint16_t vk_down = 0x28;
inline constexpr std::uint16_t vk_insert = 0x2D;
inline constexpr std::uint16_t vk_delete = 0x2E;
inline constexpr std::uint16_t vk_numpad0 = 0x60;
inline constexpr std::uint16_t vk_numpad9 = 0x69;
inline constexpr std::uint16_t vk_f1 = 0x70;
inline constexpr std::uint16_t vk_f12 = 0x7B;

// Control-key state bits.
inline constexpr std::uint32_t right_alt = 0x01;
inline constexpr std::uint32_t left_alt = 0x02;
inline constexpr std::uint32_t right_ctrl = 0x04;
inline constexpr std::uint32_t left_ctrl = 0x08;
inline constexpr std::uint32_t shift = 0x10;
// Set for the keys beside the numeric keypad (arrows, Insert, Home...),
// clear for the keypad's own.
inline constexpr std::uint32_t enhanced_key = 0x0100;

}  // namespace win_key

// The fields of a console key event that matter here.
struct ConsoleKeyEvent {
    bool key_down = true;
    std::uint16_t virtual_key = 0;
    char16_t unit = 0;  // UTF-16 code unit; 0 when the key has no character
    std::uint32_t control_state = 0;
    std::uint16_t repeat = 1;
};

// Carries the first half of a surrogate pair over to the next event.
struct KeyEventTranslator {
    char16_t high_surrogate = 0;
};

// The longest bytes of one press: ESC [ 2 4 ; 8 ~ and a spare byte (an
// Alt-prefixed character takes at most 5).
inline constexpr std::size_t key_sequence_max = 8;

struct KeyPress {
    char bytes[key_sequence_max]{};
    std::size_t len = 0;
};

// The terminal bytes of one press of the event; the event's repeat count
// (key_event_presses) is the caller's to apply, so that no press is lost
// however large it is. Key releases, lone modifier keys and keys with
// neither a character nor a known virtual-key code give none, nor do the
// keypad's digits typed with Alt (an Alt code, whose character comes with
// the release of Alt). A character
// typed with Alt comes after an ESC, as a VT terminal sends it; with Ctrl
// and Alt both held (AltGr) a printable character comes as it is.
KeyPress key_event_press(KeyEventTranslator& tr, const ConsoleKeyEvent& ev);

// How many presses the event stands for: its repeat count, 0 taken as 1.
constexpr int key_event_presses(const ConsoleKeyEvent& ev) { return ev.repeat == 0 ? 1 : ev.repeat; }
