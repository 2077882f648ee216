// Key decoding for the xterm, VT220, rxvt, Linux console and SCO families,
// with the CSI-u and modifyOtherKeys forms of modified keys.
#include "key_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t bel = 0x07;
constexpr std::size_t max_sequence = 64;  // a longer CSI or SS3 sequence is a report, dropped whole
constexpr std::size_t max_string = 512;   // a longer OSC/DCS/APC/PM/SOS string was no string
constexpr int max_params = 4;             // parameters kept; further ones are counted only
constexpr int max_param_value = 9999999;  // above every code point
constexpr std::size_t x10_report_bytes = 3;  // button, column, row after ESC [ M
constexpr int paste_start = 200;
constexpr int paste_end = 201;
constexpr int modify_other_keys = 27;  // CSI 27 ; mods ; code ~

enum class Intro : std::uint8_t { Csi, Ss3, LinuxF };  // ESC [, ESC O, ESC [ [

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

// Every recognised sequence is one row; aliases are further rows.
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

bool is_param_byte(std::uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(std::uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }
// ESC ] OSC, ESC P DCS, ESC _ APC, ESC ^ PM, ESC X SOS
bool is_string_intro(std::uint8_t c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// A parsed escape sequence.
struct Sequence {
    Intro intro = Intro::Csi;
    char final_byte = 0;
    int params[max_params] = {-1, -1, -1, -1};
    int param_count = 0;
    char marker = 0;  // < = > ? in the parameter string
    bool intermediates = false;
    std::size_t length = 0;  // bytes it takes; for a broken one, the bytes before the stray byte
};

enum class Parse : std::uint8_t { Complete, NeedMore, Broken, Overlong };

int param(const Sequence& seq, int i, int absent) {
    return i < seq.param_count && i < max_params && seq.params[i] >= 0 ? seq.params[i] : absent;
}

// What one step of decoding found at the start of the buffer.
struct Step {
    enum Kind : std::uint8_t { Key, Swallow, Report, NeedMore } kind = Swallow;
    std::size_t used = 0;
    ::Key key{};
    int row = 0;
    int col = 0;
};

Step key_step(Key key, std::size_t used) { return Step{Step::Key, used, key}; }
Step swallow_step(std::size_t used) { return Step{Step::Swallow, used}; }
Step need_more() { return Step{Step::NeedMore}; }

// The key a single byte below 0x80 stands for.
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

// A code point that can be typed as text (private use is where terminals put
// keys without a character).
bool printable(int cp) {
    return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !(cp >= 0xD800 && cp <= 0xDFFF) &&
           !(cp >= 0xE000 && cp <= 0xF8FF) && cp <= 0x10FFFF;
}

// A key given as a code point and an xterm modifier parameter (CSI-u and
// modifyOtherKeys): the key it names where that is plain, else Other.
Key code_point_key(int cp, int mod_param) {
    const Key other = plain_key(KeyCode::Other);
    int mods = mod_param > 1 ? mod_param - 1 : 0;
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

Key apply_modifiers(KeyCode code, std::uint32_t value, int mods) {
    if (mods & mod_ctrl) {
        if (code == KeyCode::Left) return plain_key(KeyCode::CtrlLeft);
        if (code == KeyCode::Right) return plain_key(KeyCode::CtrlRight);
        if (code == KeyCode::End) return plain_key(KeyCode::CtrlEnd);
    }
    return Key{code, value};  // other modified keys act as the key itself
}

// Looks a sequence up; false when it names no key.
bool lookup(const Sequence& seq, Key& key) {
    char final_byte = seq.final_byte;
    int mods = 0;
    int number = -1;
    bool tilde_form = final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@';
    if (tilde_form) {
        // rxvt marks modifiers by the final byte: ^ control, $ shift, @ both.
        if (final_byte == '^') mods |= mod_ctrl;
        if (final_byte == '$') mods |= mod_shift;
        if (final_byte == '@') mods |= mod_ctrl | mod_shift;
        final_byte = '~';
        number = seq.params[0];
        if (seq.param_count >= 2 && seq.params[1] >= 1) mods |= seq.params[1] - 1;
        if (number < 0) return false;
    } else if (seq.intro == Intro::Ss3) {
        // Some terminals send SS3 with the modifier as its only parameter.
        int last = std::min(seq.param_count, max_params) - 1;
        if (last >= 0 && seq.params[last] >= 1) mods |= seq.params[last] - 1;
    } else if (seq.param_count >= 2) {
        if (seq.params[0] > 1) return false;  // CSI 1;mod X is the only parameter form
        if (seq.params[1] >= 1) mods |= seq.params[1] - 1;
    } else if (seq.param_count == 1 && seq.params[0] > 1) {
        return false;
    }
    for (const KeyRow& row : key_table) {
        if (row.intro != seq.intro || row.final_byte != final_byte) continue;
        if (tilde_form && row.number != number) continue;
        key = apply_modifiers(row.code, row.value, mods | row.mods);
        return true;
    }
    return false;
}

// Parses a sequence starting with ESC [ or ESC O.
Parse parse_sequence(const std::uint8_t* b, std::size_t n, Sequence& seq) {
    seq.intro = b[1] == '[' ? Intro::Csi : Intro::Ss3;
    if (seq.intro == Intro::Csi && n >= 3 && b[2] == '[') {
        if (n < 4) return Parse::NeedMore;
        if (!is_final(b[3])) {
            seq.length = 3;
            return Parse::Broken;
        }
        seq.intro = Intro::LinuxF;
        seq.final_byte = static_cast<char>(b[3]);
        seq.length = 4;
        return Parse::Complete;
    }
    int current = -1;
    bool in_subparam = false;  // after ':' the rest of a parameter is ignored
    for (std::size_t i = 2; i < n; ++i) {
        const std::uint8_t c = b[i];
        seq.length = i;
        if (i >= max_sequence) return Parse::Overlong;
        if (c >= '0' && c <= '9') {
            if (seq.param_count == 0) seq.param_count = 1;
            if (in_subparam) continue;
            current = std::min((current < 0 ? 0 : current) * 10 + (c - '0'), max_param_value);
            if (seq.param_count <= max_params) seq.params[seq.param_count - 1] = current;
        } else if (c == ';') {
            seq.param_count = seq.param_count == 0 ? 2 : seq.param_count + 1;
            current = -1;
            in_subparam = false;
        } else if (c == ':') {
            if (seq.param_count == 0) seq.param_count = 1;
            in_subparam = true;
        } else if (c >= 0x3C && c <= 0x3F) {
            if (seq.marker == 0) seq.marker = static_cast<char>(c);
        } else if (c == '$' && seq.intro == Intro::Csi && seq.marker == 0 && seq.param_count == 1) {
            seq.final_byte = '$';  // rxvt shifted editing keys end in $
            seq.length = i + 1;
            return Parse::Complete;
        } else if (is_intermediate(c)) {
            seq.intermediates = true;
        } else if (is_final(c)) {
            seq.final_byte = static_cast<char>(c);
            seq.length = i + 1;
            return Parse::Complete;
        } else {
            return Parse::Broken;  // a control or non-ASCII byte cannot be part of a sequence
        }
    }
    return Parse::NeedMore;
}

// Bytes i and j (i <= j) of the buffer arrived in the same burst. Bursts
// before the latest one are not told apart.
bool same_burst(const KeyDecoder& dec, std::size_t i, std::size_t j) {
    return i >= dec.burst_start || j < dec.burst_start;
}

// A complete sequence: a key, a report, or swallowed.
Step classify(const KeyDecoder& dec, const Sequence& seq) {
    const std::size_t used = seq.length;
    if (seq.marker != 0 || seq.intermediates) return swallow_step(used);  // SGR mouse, replies
    if (seq.intro == Intro::Csi) {
        const int first = param(seq, 0, -1);
        switch (seq.final_byte) {
            case 'M':  // urxvt mouse: three parameters
                if (seq.param_count == 3) return swallow_step(used);
                break;
            case 'I':
            case 'O':  // focus in, focus out
                if (seq.param_count == 0) return swallow_step(used);
                break;
            case '~':
                if (seq.param_count == 1 && (first == paste_start || first == paste_end)) return swallow_step(used);
                if (seq.param_count == 3 && first == modify_other_keys)
                    return key_step(code_point_key(param(seq, 2, -1), param(seq, 1, 1)), used);
                break;
            case 'R':  // cursor position report, or a modified F3
                if (seq.param_count == 2) {
                    if (dec.awaited_reports > 0)
                        return Step{Step::Report, used, {}, param(seq, 0, 1), param(seq, 1, 1)};
                    if (first > 1) return swallow_step(used);  // a report no longer awaited
                }
                break;
            case 'n':  // status reports
            case 't':  // window reports
                return swallow_step(used);
            case 'u':
                return key_step(code_point_key(first, param(seq, 1, 1)), used);
            default: break;
        }
    }
    Key key = plain_key(KeyCode::Other);
    lookup(seq, key);
    return key_step(key, used);
}

Step sequence_step(KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    Sequence seq;
    switch (parse_sequence(b, dec.len, seq)) {
        case Parse::NeedMore: return need_more();
        case Parse::Overlong: dec.discarding = true; return swallow_step(seq.length);
        case Parse::Broken: return key_step(plain_key(KeyCode::Other), seq.length);
        case Parse::Complete: break;
    }
    if (seq.intro == Intro::Csi && seq.final_byte == 'M' && seq.param_count == 0 && seq.marker == 0 &&
        !seq.intermediates) {
        // ESC [ M and three more bytes in its burst: an X10 mouse report.
        const std::size_t m = seq.length - 1;
        const std::size_t last = m + x10_report_bytes;
        if (last < dec.len && same_burst(dec, m, last) &&
            std::all_of(b + m + 1, b + last + 1, [](std::uint8_t c) { return c >= 0x20; }))
            return swallow_step(last + 1);
    }
    return classify(dec, seq);
}

// OSC, DCS, APC, PM or SOS: swallowed up to BEL or ST (ESC \). One that meets
// a control byte or grows past its bound was no string: its ESC is the Esc key.
Step string_step(const KeyDecoder& dec) {
    const Step no_string = key_step(plain_key(KeyCode::Escape), 1);
    const std::uint8_t* b = dec.buf.data();
    for (std::size_t i = 2; i < dec.len; ++i) {
        if (i >= max_string) return no_string;
        const std::uint8_t c = b[i];
        if (c == bel) return swallow_step(i + 1);
        if (c == esc) {
            if (i + 1 == dec.len) return need_more();
            return b[i + 1] == '\\' ? swallow_step(i + 2) : no_string;
        }
        if (c < 0x20 || c == 0x7F) return no_string;
    }
    return need_more();
}

std::size_t utf8_length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;  // continuation byte, overlong lead or out of range
}

// A UTF-8 character; an invalid byte is dropped.
Step utf8_step(const KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    const std::size_t len = utf8_length(b[0]);
    if (len == 0) return swallow_step(1);
    char32_t c = b[0] & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= dec.len) return need_more();
        if ((b[k] & 0xC0) != 0x80) return swallow_step(1);
        c = (c << 6) | (b[k] & 0x3F);
    }
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return swallow_step(1);
    return key_step(text_key(c), len);
}

// Decodes what starts the buffer.
Step next_step(KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    const std::uint8_t c = b[0];
    if (c == esc) {
        if (dec.len == 1) return need_more();
        if (b[1] == '[' || b[1] == 'O') return sequence_step(dec);
        if (is_string_intro(b[1])) return string_step(dec);
        return key_step(plain_key(KeyCode::Escape), 1);  // Esc, then the next byte on its own
    }
    if (c >= 0x80) {
        if (!dec.utf8) return key_step(Key{KeyCode::LegacyByte, c}, 1);
        return utf8_step(dec);
    }
    if (c == '\r' && dec.len > 1 && b[1] == '\n' && same_burst(dec, 0, 1))
        return key_step(plain_key(KeyCode::Enter), 2);  // CR LF in one burst: one Enter
    return key_step(byte_key(c), 1);
}

// The buffer holds ESC [ and digits and semicolons, at least one digit: while
// a position report is awaited, more likely the start of one than a key.
bool report_start(const KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    if (b[1] != '[') return false;
    bool digit = false;
    for (std::size_t i = 2; i < dec.len; ++i) {
        if (b[i] >= '0' && b[i] <= '9')
            digit = true;
        else if (b[i] != ';')
            return false;
    }
    return digit;
}

// The buffer holds a begun sequence whose wait is over.
Step timed_out_step(KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    if (b[0] == esc) {
        if (dec.len == 1) {
            dec.late_tail = LateTail::AfterEscape;
            return key_step(plain_key(KeyCode::Escape), 1);
        }
        if (b[1] == '[' || b[1] == 'O') {
            dec.late_tail = LateTail::Sequence;
            if (dec.awaited_reports > 0 && report_start(dec)) return swallow_step(dec.len);
            return key_step(plain_key(KeyCode::Other), dec.len);
        }
        return key_step(plain_key(KeyCode::Escape), 1);  // a string that never ended was no string
    }
    return key_step(plain_key(KeyCode::Other), dec.len);  // a UTF-8 character cut short
}

void consume(KeyDecoder& dec, std::size_t n) {
    n = std::min(n, dec.len);
    std::memmove(dec.buf.data(), dec.buf.data() + n, dec.len - n);
    dec.len -= n;
    dec.burst_start = dec.burst_start > n ? dec.burst_start - n : 0;
}

// Drops the late tail of a timed-out sequence from the start of the buffer.
// After a lone ESC the tail must be whole: "[" or "O" alone is a typed key.
void drop_late_tail(KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    const bool after_escape = dec.late_tail == LateTail::AfterEscape;
    dec.late_tail = LateTail::None;
    std::size_t i = 0;
    if (after_escape) {
        if (b[0] != '[' && b[0] != 'O') return;
        i = 1;
    }
    while (i < dec.len && i < max_sequence && (is_param_byte(b[i]) || is_intermediate(b[i]))) ++i;
    if (i < dec.len && is_final(b[i])) {
        consume(dec, i + 1);
    } else if (!after_escape) {
        const bool may_go_on = i == dec.len;  // the tail may go on in the next burst
        consume(dec, i);
        if (may_go_on) dec.late_tail = LateTail::Sequence;
    }
}

// Drops the rest of an overlong sequence up to its final byte.
void discard(KeyDecoder& dec) {
    const std::uint8_t* b = dec.buf.data();
    std::size_t i = 0;
    while (i < dec.len && (is_param_byte(b[i]) || is_intermediate(b[i]))) ++i;
    if (i == dec.len) {
        consume(dec, i);
        return;
    }
    dec.discarding = false;
    consume(dec, is_final(b[i]) ? i + 1 : i);
}

}  // namespace

std::size_t decoder_space(const KeyDecoder& dec) { return dec.buf.size() - dec.len; }

void decoder_feed(KeyDecoder& dec, const std::uint8_t* data, std::size_t n) {
    n = std::min(n, decoder_space(dec));
    if (n == 0) return;
    std::memcpy(dec.buf.data() + dec.len, data, n);
    dec.burst_start = dec.len;
    dec.len += n;
    dec.waited = false;
}

int decoder_wait_ms(const KeyDecoder& dec) {
    if (dec.len == 0) return 0;
    if (dec.len == 1 && dec.buf[0] == esc) return escape_timeout_ms;
    return sequence_timeout_ms;
}

DecodeResult decoder_next(KeyDecoder& dec, int idle_ms) {
    const bool timed_out = dec.waited && idle_ms >= decoder_wait_ms(dec);
    for (;;) {
        if (dec.len == 0) {
            dec.waited = false;
            return {};
        }
        if (dec.discarding) {
            discard(dec);
            continue;
        }
        if (dec.late_tail != LateTail::None) {
            drop_late_tail(dec);
            continue;
        }
        Step step = next_step(dec);
        if (step.kind == Step::NeedMore) {
            if (!timed_out) {
                dec.waited = true;
                return {DecodeStatus::Partial, {}};
            }
            step = timed_out_step(dec);
        }
        consume(dec, step.used);
        switch (step.kind) {
            case Step::Key: return DecodeResult{DecodeStatus::Key, step.key};
            case Step::Report:
                --dec.awaited_reports;
                return DecodeResult{DecodeStatus::Report, {}, step.row, step.col};
            default: break;
        }
    }
}
