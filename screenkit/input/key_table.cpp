// The key sequences as data: one row per sequence, aliases as further rows.
#include "key_table.h"

#include <algorithm>

namespace {


// Modifier bits as in the xterm modifier parameter minus one.
constexpr int mod_shift = 1;
constexpr int mod_ctrl = 4;
constexpr int mod_caps_lock = 64;
constexpr int mod_num_lock = 128;

struct KeyRow {
    Intro intro;
    char final_byte;
    int number;  // first parameter of "~" forms; -1 when the final byte alone names the key
    KeyCode code;
    std::uint32_t value;
    int mods;  // modifiers implied by the sequence itself (rxvt forms)
};

constexpr KeyRow key_table[] = {
    {Intro::Csi, 'A', -1, KeyCode::Up, 0, 0},
    {Intro::Csi, 'B', -1, KeyCode::Down, 0, 0},
    {Intro::Csi, 'C', -1, KeyCode::Right, 0, 0},
    {Intro::Csi, 'D', -1, KeyCode::Left, 0, 0},
    {Intro::Csi, 'H', -1, KeyCode::Home, 0, 0},
    {Intro::Csi, 'F', -1, KeyCode::End, 0, 0},
    {Intro::Csi, 'P', -1, KeyCode::Function, 1, 0},
    {Intro::Csi, 'Q', -1, KeyCode::Function, 2, 0},
    {Intro::Csi, 'R', -1, KeyCode::Function, 3, 0},
    {Intro::Csi, 'S', -1, KeyCode::Function, 4, 0},
    {Intro::Csi, 'M', -1, KeyCode::Function, 1, 0},  // SCO F1
    {Intro::Ss3, 'A', -1, KeyCode::Up, 0, 0},
    {Intro::Ss3, 'B', -1, KeyCode::Down, 0, 0},
    {Intro::Ss3, 'C', -1, KeyCode::Right, 0, 0},
    {Intro::Ss3, 'D', -1, KeyCode::Left, 0, 0},
    {Intro::Ss3, 'H', -1, KeyCode::Home, 0, 0},
    {Intro::Ss3, 'F', -1, KeyCode::End, 0, 0},
    {Intro::Ss3, 'P', -1, KeyCode::Function, 1, 0},
    {Intro::Ss3, 'Q', -1, KeyCode::Function, 2, 0},
    {Intro::Ss3, 'R', -1, KeyCode::Function, 3, 0},
    {Intro::Ss3, 'S', -1, KeyCode::Function, 4, 0},
    // keypad in application mode
    {Intro::Ss3, 'M', -1, KeyCode::Enter, 0, 0},
    {Intro::Ss3, 'X', -1, KeyCode::Text, '=', 0},
    {Intro::Ss3, 'j', -1, KeyCode::Text, '*', 0},
    {Intro::Ss3, 'k', -1, KeyCode::Text, '+', 0},
    {Intro::Ss3, 'l', -1, KeyCode::Text, ',', 0},
    {Intro::Ss3, 'm', -1, KeyCode::Text, '-', 0},
    {Intro::Ss3, 'n', -1, KeyCode::Text, '.', 0},
    {Intro::Ss3, 'o', -1, KeyCode::Text, '/', 0},
    {Intro::Ss3, 'p', -1, KeyCode::Text, '0', 0},
    {Intro::Ss3, 'q', -1, KeyCode::Text, '1', 0},
    {Intro::Ss3, 'r', -1, KeyCode::Text, '2', 0},
    {Intro::Ss3, 's', -1, KeyCode::Text, '3', 0},
    {Intro::Ss3, 't', -1, KeyCode::Text, '4', 0},
    {Intro::Ss3, 'u', -1, KeyCode::Text, '5', 0},
    {Intro::Ss3, 'v', -1, KeyCode::Text, '6', 0},
    {Intro::Ss3, 'w', -1, KeyCode::Text, '7', 0},
    {Intro::Ss3, 'x', -1, KeyCode::Text, '8', 0},
    {Intro::Ss3, 'y', -1, KeyCode::Text, '9', 0},
    // rxvt: shifted arrows as CSI a-d, control arrows as SS3 a-d
    {Intro::Csi, 'a', -1, KeyCode::Up, 0, mod_shift},
    {Intro::Csi, 'b', -1, KeyCode::Down, 0, mod_shift},
    {Intro::Csi, 'c', -1, KeyCode::Right, 0, mod_shift},
    {Intro::Csi, 'd', -1, KeyCode::Left, 0, mod_shift},
    {Intro::Ss3, 'a', -1, KeyCode::Up, 0, mod_ctrl},
    {Intro::Ss3, 'b', -1, KeyCode::Down, 0, mod_ctrl},
    {Intro::Ss3, 'c', -1, KeyCode::Right, 0, mod_ctrl},
    {Intro::Ss3, 'd', -1, KeyCode::Left, 0, mod_ctrl},
    // VT220 and rxvt editing and function keys
    {Intro::Csi, '~', 1, KeyCode::Home, 0, 0},
    {Intro::Csi, '~', 2, KeyCode::Insert, 0, 0},
    {Intro::Csi, '~', 3, KeyCode::Delete, 0, 0},
    {Intro::Csi, '~', 4, KeyCode::End, 0, 0},
    {Intro::Csi, '~', 5, KeyCode::PageUp, 0, 0},
    {Intro::Csi, '~', 6, KeyCode::PageDown, 0, 0},
    {Intro::Csi, '~', 7, KeyCode::Home, 0, 0},
    {Intro::Csi, '~', 8, KeyCode::End, 0, 0},
    {Intro::Csi, '~', 11, KeyCode::Function, 1, 0},
    {Intro::Csi, '~', 12, KeyCode::Function, 2, 0},
    {Intro::Csi, '~', 13, KeyCode::Function, 3, 0},
    {Intro::Csi, '~', 14, KeyCode::Function, 4, 0},
    {Intro::Csi, '~', 15, KeyCode::Function, 5, 0},
    {Intro::Csi, '~', 17, KeyCode::Function, 6, 0},
    {Intro::Csi, '~', 18, KeyCode::Function, 7, 0},
    {Intro::Csi, '~', 19, KeyCode::Function, 8, 0},
    {Intro::Csi, '~', 20, KeyCode::Function, 9, 0},
    {Intro::Csi, '~', 21, KeyCode::Function, 10, 0},
    {Intro::Csi, '~', 23, KeyCode::Function, 11, 0},
    {Intro::Csi, '~', 24, KeyCode::Function, 12, 0},
    {Intro::Csi, '~', 25, KeyCode::Function, 13, 0},
    {Intro::Csi, '~', 26, KeyCode::Function, 14, 0},
    {Intro::Csi, '~', 28, KeyCode::Function, 15, 0},
    {Intro::Csi, '~', 29, KeyCode::Function, 16, 0},
    {Intro::Csi, '~', 31, KeyCode::Function, 17, 0},
    {Intro::Csi, '~', 32, KeyCode::Function, 18, 0},
    {Intro::Csi, '~', 33, KeyCode::Function, 19, 0},
    {Intro::Csi, '~', 34, KeyCode::Function, 20, 0},
    // Linux console F1 to F5
    {Intro::LinuxF, 'A', -1, KeyCode::Function, 1, 0},
    {Intro::LinuxF, 'B', -1, KeyCode::Function, 2, 0},
    {Intro::LinuxF, 'C', -1, KeyCode::Function, 3, 0},
    {Intro::LinuxF, 'D', -1, KeyCode::Function, 4, 0},
    {Intro::LinuxF, 'E', -1, KeyCode::Function, 5, 0},
};

// A code point that can be typed as text (private use is where terminals put
// keys without a character).
bool printable(int cp) {
    return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !(cp >= 0xD800 && cp <= 0xDFFF) &&
           !(cp >= 0xE000 && cp <= 0xF8FF) && cp <= 0x10FFFF;
}

Key apply_modifiers(KeyCode code, std::uint32_t value, int mods) {
    if (mods & mod_ctrl) {
        if (code == KeyCode::Left) return plain_key(KeyCode::CtrlLeft);
        if (code == KeyCode::Right) return plain_key(KeyCode::CtrlRight);
        if (code == KeyCode::End) return plain_key(KeyCode::CtrlEnd);
    }
    return Key{code, value};  // other modified keys act as the key itself
}

}  // namespace

Key byte_key(std::uint8_t c) {
    switch (c) {
        case '\r':
        case '\n': return plain_key(KeyCode::Enter);
        case '\t': return plain_key(KeyCode::Tab);
        case 0x7F:
        case 0x08: return plain_key(KeyCode::Backspace);
        case 0x03: return plain_key(KeyCode::CtrlC);
        case 0x1C: return plain_key(KeyCode::CtrlBreak);
        case 0x1A: return plain_key(KeyCode::Suspend);
        case esc: return plain_key(KeyCode::Escape);
        default:
            if (c < 0x20) return Key{KeyCode::Control, c};
            return text_key(c);
    }
}

namespace {

constexpr int modify_other_keys = 27;  // CSI 27 ; mods ; code ~

// An xterm modifier parameter (1 + the bits; absent or 1: none) as bits.
int modifier_bits(int param) { return param > 1 ? param - 1 : 0; }

// A key given as a code point and an xterm modifier parameter: the key it
// names where that is plain, else Other.
Key code_point_key(int cp, int mod_param) {
    const Key other = plain_key(KeyCode::Other);
    int mods = modifier_bits(mod_param);
    const bool caps = (mods & mod_caps_lock) != 0;
    mods &= ~(mod_caps_lock | mod_num_lock);
    if (cp < 0) return other;
    if (mods == 0 || mods == mod_shift) {
        switch (cp) {
            case '\r': return plain_key(KeyCode::Enter);
            case esc: return plain_key(KeyCode::Escape);
            case 0x7F:
            case 0x08: return plain_key(KeyCode::Backspace);
            case '\t': return mods == 0 ? plain_key(KeyCode::Tab) : other;  // Shift-Tab names no key
            default: break;
        }
        if (!printable(cp)) return other;
        if ((mods == mod_shift) != caps && cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
        return text_key(static_cast<char32_t>(cp));
    }
    if (mods == mod_ctrl) {
        if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
        if (cp >= '@' && cp <= '_') return byte_key(static_cast<std::uint8_t>(cp & 0x1F));
    }
    return other;
}

// The key a row of the table names; Other when none does.
Key table_key(const ParsedSequence& seq) {
    const Key other = plain_key(KeyCode::Other);
    char final_byte = seq.final_byte;
    int mods = 0;
    int number = -1;
    const bool tilde_form = final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@';
    if (tilde_form) {
        // rxvt marks modifiers by the final byte: ^ control, $ shift, @ both.
        if (final_byte == '^') mods |= mod_ctrl;
        if (final_byte == '$') mods |= mod_shift;
        if (final_byte == '@') mods |= mod_ctrl | mod_shift;
        final_byte = '~';
        number = seq.params[0];
        if (seq.param_count >= 2) mods |= modifier_bits(seq.params[1]);
        if (number < 0) return other;
    } else if (seq.intro == Intro::Ss3) {
        // Some terminals send SS3 with the modifier as its only parameter.
        const int last = std::min(seq.param_count, max_params) - 1;
        if (last >= 0) mods |= modifier_bits(seq.params[last]);
    } else if (seq.param_count >= 2) {
        if (seq.params[0] > 1) return other;  // CSI 1;mod X is the only parameter form
        mods |= modifier_bits(seq.params[1]);
    } else if (seq.param_count == 1 && seq.params[0] > 1) {
        return other;
    }
    for (const KeyRow& row : key_table) {
        if (row.intro != seq.intro || row.final_byte != final_byte) continue;
        if (tilde_form && row.number != number) continue;
        return apply_modifiers(row.code, row.value, mods | row.mods);
    }
    return other;
}

}  // namespace

Key sequence_key(const ParsedSequence& seq) {
    if (seq.intro == Intro::Csi && seq.final_byte == '~' && seq.param_count == 3 &&
        seq.param(0, -1) == modify_other_keys)
        return code_point_key(seq.param(2, -1), seq.param(1, 1));
    if (seq.intro == Intro::Csi && seq.final_byte == 'u') return code_point_key(seq.param(0, -1), seq.param(1, 1));
    return table_key(seq);
}
