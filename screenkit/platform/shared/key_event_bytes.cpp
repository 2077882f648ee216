// Windows console key events as VT key sequences: characters as UTF-8,
// named keys in the xterm forms (with the xterm modifier parameter), which
// the key decoder already knows.
#include "key_event_bytes.h"

#include <string_view>

#include "decimal.h"
#include "utf8.h"

namespace {

struct NamedKey {
    std::uint16_t vk;
    char final_byte;  // the final byte of its CSI or SS3 form
    int number;       // the parameter of a "~" form; 0 for a letter form
    bool ss3;         // ESC O form when unmodified (F1 to F4)
};

constexpr NamedKey named_keys[] = {
    {win_key::vk_up, 'A', 0, false},      {win_key::vk_down, 'B', 0, false},
    {win_key::vk_right, 'C', 0, false},   {win_key::vk_left, 'D', 0, false},
    {win_key::vk_home, 'H', 0, false},    {win_key::vk_end, 'F', 0, false},
    {win_key::vk_insert, '~', 2, false},  {win_key::vk_delete, '~', 3, false},
    {win_key::vk_prior, '~', 5, false},   {win_key::vk_next, '~', 6, false},
    {win_key::vk_f1, 'P', 0, true},       {win_key::vk_f1 + 1, 'Q', 0, true},
    {win_key::vk_f1 + 2, 'R', 0, true},   {win_key::vk_f1 + 3, 'S', 0, true},
    {win_key::vk_f1 + 4, '~', 15, false}, {win_key::vk_f1 + 5, '~', 17, false},
    {win_key::vk_f1 + 6, '~', 18, false}, {win_key::vk_f1 + 7, '~', 19, false},
    {win_key::vk_f1 + 8, '~', 20, false}, {win_key::vk_f1 + 9, '~', 21, false},
    {win_key::vk_f1 + 10, '~', 23, false}, {win_key::vk_f12, '~', 24, false},
};

// The xterm modifier parameter: 1 plus shift 1, alt 2, control 4.
int modifier_parameter(std::uint32_t state) {
    int m = 1;
    if (state & win_key::shift) m += 1;
    if (state & (win_key::left_alt | win_key::right_alt)) m += 2;
    if (state & (win_key::left_ctrl | win_key::right_ctrl)) m += 4;
    return m;
}

constexpr std::uint32_t alt_keys = win_key::left_alt | win_key::right_alt;
constexpr std::uint32_t ctrl_keys = win_key::left_ctrl | win_key::right_ctrl;
constexpr char32_t first_printable = 0x20;
constexpr char32_t delete_char = 0x7F;

struct Sequence : KeyPress {
    void add(char c) { bytes[len++] = c; }
    void add_number(int n) { len += format_decimal(n, bytes + len); }
};

// Alt with a character: ESC first. AltGr, which the console reports as
// Ctrl and Alt together, types its printable character as it is.
bool alt_prefix(const ConsoleKeyEvent& ev, char32_t cp) {
    if ((ev.control_state & alt_keys) == 0) return false;
    const bool printable = cp >= first_printable && cp != delete_char;
    return !((ev.control_state & ctrl_keys) != 0 && printable);
}

// The numeric keypad's digit keys as Num Lock off reports them: Insert for
// 0, End for 1, Down for 2 and so on.
constexpr std::uint16_t keypad_digit_keys[] = {
    win_key::vk_insert, win_key::vk_end,   win_key::vk_down, win_key::vk_next, win_key::vk_left,
    win_key::vk_clear,  win_key::vk_right, win_key::vk_home, win_key::vk_up,   win_key::vk_prior,
};

// A digit of an Alt code: a keypad digit key pressed with Alt alone, with
// Num Lock on or off (off, the keypad's keys differ from those of the same
// name beside it only by the enhanced-key flag).
bool alt_code_digit(const ConsoleKeyEvent& ev) {
    if ((ev.control_state & alt_keys) == 0 || (ev.control_state & ctrl_keys) != 0) return false;
    if (ev.virtual_key >= win_key::vk_numpad0 && ev.virtual_key <= win_key::vk_numpad9) return true;
    if (ev.control_state & win_key::enhanced_key) return false;
    for (std::uint16_t vk : keypad_digit_keys)
        if (vk == ev.virtual_key) return true;
    return false;
}

Sequence named_sequence(const NamedKey& key, std::uint32_t state) {
    Sequence s;
    const int mods = modifier_parameter(state);
    s.add('\x1b');
    if (key.ss3 && mods == 1) {
        s.add('O');
        s.add(key.final_byte);
        return s;
    }
    s.add('[');
    if (key.number > 0) {
        s.add_number(key.number);
    } else if (mods > 1) {
        s.add('1');
    }
    if (mods > 1) {
        s.add(';');
        s.add_number(mods);
    }
    s.add(key.final_byte);
    return s;
}

// The bytes of one press, before the repeat count.
Sequence one_press(KeyEventTranslator& tr, const ConsoleKeyEvent& ev, bool alt_code) {
    Sequence s;
    const char16_t u = ev.unit;
    if (u >= 0xD800 && u <= 0xDBFF) {
        tr.high_surrogate = u;
        return s;
    }
    if (u != 0) {
        char32_t cp = u;
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (tr.high_surrogate == 0) return s;  // half a pair: nothing to send
            cp = 0x10000 + ((static_cast<char32_t>(tr.high_surrogate) - 0xD800) << 10) + (u - 0xDC00);
        }
        tr.high_surrogate = 0;
        if (ev.virtual_key == win_key::vk_tab && (ev.control_state & win_key::shift)) {
            for (char c : std::string_view("\x1b[Z")) s.add(c);
            return s;
        }
        if (!alt_code && alt_prefix(ev, cp)) s.add('\x1b');
        s.len += encode_utf8(cp, s.bytes + s.len);
        return s;
    }
    tr.high_surrogate = 0;
    if (ev.virtual_key == win_key::vk_escape) {
        s.add('\x1b');  // some consoles report Esc without its character
        return s;
    }
    for (const NamedKey& key : named_keys)
        if (key.vk == ev.virtual_key) return named_sequence(key, ev.control_state);
    return s;
}

}  // namespace

KeyPress key_event_press(KeyEventTranslator& tr, const ConsoleKeyEvent& ev) {
    // A character typed as Alt plus keypad digits arrives with the release
    // of Alt, and is the character alone.
    const bool alt_code = !ev.key_down && ev.virtual_key == win_key::vk_menu && ev.unit != 0;
    if ((!ev.key_down && !alt_code) || (ev.key_down && alt_code_digit(ev))) return {};
    return one_press(tr, ev, alt_code);
}
