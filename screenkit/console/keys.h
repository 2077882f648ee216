// A decoded keystroke.
#pragma once

#include <cstdint>

enum class KeyCode : std::uint8_t {
    Text,        // a character; value is its Unicode code point
    LegacyByte,  // a byte >= 0x80 of a non-UTF-8 locale; the terminal converts it to Text
    Control,     // another control byte; value is the byte
    Enter,
    Tab,
    Backspace,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    Insert,
    Delete,
    PageUp,
    PageDown,
    CtrlLeft,
    CtrlRight,
    CtrlEnd,
    Function,  // value is 1 to 20
    CtrlC,
    CtrlBreak,
    Suspend,  // Ctrl-Z; the terminal suspends on it, or passes it on when keys come from a pipe
    Other,    // a complete key sequence that names none of the keys above
};

struct Key {
    KeyCode code = KeyCode::Text;
    std::uint32_t value = 0;

    friend constexpr bool operator==(const Key&, const Key&) = default;
};

constexpr Key text_key(char32_t c) { return Key{KeyCode::Text, static_cast<std::uint32_t>(c)}; }
constexpr Key plain_key(KeyCode code) { return Key{code, 0}; }
