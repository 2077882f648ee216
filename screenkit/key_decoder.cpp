// Key decoding for the xterm, VT220, rxvt and Linux console families.
#include "key_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t max_sequence = 32;  // longer CSI sequences are discarded

enum class Intro : std::uint8_t { Csi, Ss3, LinuxF };  // ESC [, ESC O, ESC [ [

// Modifier bits as in the xterm modifier parameter minus one.
constexpr int mod_shift = 1;
constexpr int mod_ctrl = 4;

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
    {Intro::Ss3, 'M', -1, KeyCode::Enter, 0, 0},  // keypad Enter in application mode
    // rxvt: shifted arrows as CSI a-d, control arrows as SS3 a-d
    {Intro::Csi, 'a', -1, KeyCode::Up, 0, mod_shift},
    {Intro::Csi, 'b', -1, KeyCode::Down, 0, mod_shift},
    {Intro::Csi, 'c', -1, KeyCode::Right, 0, mod_shift},
    {Intro::Csi, 'd', -1, KeyCode::Left, 0, mod_shift},
    {Intro::Ss3, 'a', -1, KeyCode::Up, 0, mod_ctrl},
    {Intro::Ss3, 'b', -1, KeyCode::Down, 0, mod_ctrl},
    {Intro::Ss3, 'c', -1, KeyCode::Right, 0, mod_ctrl},
    {Intro::Ss3, 'd', -1, KeyCode::Left, 0, mod_ctrl},
    // VT220 and rxvt editing keys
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
    // Linux console F1 to F5
    {Intro::LinuxF, 'A', -1, KeyCode::Function, 1, 0},
    {Intro::LinuxF, 'B', -1, KeyCode::Function, 2, 0},
    {Intro::LinuxF, 'C', -1, KeyCode::Function, 3, 0},
    {Intro::LinuxF, 'D', -1, KeyCode::Function, 4, 0},
    {Intro::LinuxF, 'E', -1, KeyCode::Function, 5, 0},
};

// A parsed escape sequence.
struct Sequence {
    Intro intro = Intro::Csi;
    char final_byte = 0;
    int params[4] = {-1, -1, -1, -1};
    int param_count = 0;
    bool private_marker = false;  // a parameter string starting with < = > ?
    bool intermediates = false;
};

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
    if (seq.private_marker || seq.intermediates) return false;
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
        if (seq.param_count >= 1 && seq.params[seq.param_count - 1] >= 1)
            mods |= seq.params[seq.param_count - 1] - 1;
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

// Parses a sequence starting with ESC [ or ESC O. Returns the number of bytes it
// takes, or 0 when more bytes are needed. `ok` is false for a sequence that
// names no key (it is still consumed). `discard` is set when the sequence
// grew too long and the rest must be dropped up to its final byte.
std::size_t parse_escape(const std::uint8_t* b, std::size_t n, Sequence& seq, bool& ok, bool& discard) {
    ok = false;
    discard = false;
    seq.intro = b[1] == '[' ? Intro::Csi : Intro::Ss3;
    std::size_t i = 2;
    if (seq.intro == Intro::Csi && n >= 3 && b[2] == '[') {
        if (n < 4) return 0;
        if (b[3] < 0x40 || b[3] > 0x7E) return 3;  // malformed: drop the introducer
        seq.intro = Intro::LinuxF;
        seq.final_byte = static_cast<char>(b[3]);
        ok = true;
        return 4;
    }
    int current = -1;
    for (; i < n; ++i) {
        std::uint8_t c = b[i];
        if (i >= max_sequence) {
            discard = true;
            return i;
        }
        if (c >= '0' && c <= '9') {
            if (seq.param_count == 0) seq.param_count = 1;
            current = (current < 0 ? 0 : current) * 10 + (c - '0');
            if (current > 9999) current = 9999;
            seq.params[std::min(seq.param_count - 1, 3)] = current;
        } else if (c == ';' || c == ':') {
            if (seq.param_count == 0) seq.param_count = 1;
            if (seq.param_count < 4) ++seq.param_count;
            current = -1;
        } else if (c >= 0x3C && c <= 0x3F) {
            seq.private_marker = true;
        } else if (c == '$' && seq.intro == Intro::Csi && seq.param_count > 0) {
            seq.final_byte = '$';  // rxvt shifted editing keys end in $
            ok = true;
            return i + 1;
        } else if (c >= 0x20 && c <= 0x2F) {
            seq.intermediates = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            seq.final_byte = static_cast<char>(c);
            if (seq.intro == Intro::Csi && c == 'M' && seq.param_count == 0 && !seq.private_marker) {
                // X10 mouse report: three raw bytes follow the final byte.
                if (n < i + 4) return 0;
                return i + 4;
            }
            ok = true;
            return i + 1;
        } else {
            // A control or non-ASCII byte cannot be part of a sequence: drop
            // what came before it and decode the byte on its own.
            return i;
        }
    }
    return 0;
}

std::size_t utf8_length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;  // continuation byte, overlong lead or out of range
}

// Decodes a UTF-8 character. Returns its length, 0 if incomplete, or
// 1 with ok false for an invalid byte (dropped).
std::size_t parse_utf8(const std::uint8_t* b, std::size_t n, char32_t& cp, bool& ok) {
    ok = false;
    std::size_t len = utf8_length(b[0]);
    if (len == 0) return 1;
    char32_t c = b[0] & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= n) return 0;
        if ((b[k] & 0xC0) != 0x80) return 1;
        c = (c << 6) | (b[k] & 0x3F);
    }
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 1;
    cp = c;
    ok = true;
    return len;
}

void consume(KeyDecoder& dec, std::size_t n) {
    n = std::min(n, dec.len);
    std::memmove(dec.buf.data(), dec.buf.data() + n, dec.len - n);
    dec.len -= n;
}

DecodeResult key_result(Key key) { return DecodeResult{DecodeStatus::Key, key}; }

}  // namespace

std::size_t decoder_space(const KeyDecoder& dec) { return dec.buf.size() - dec.len; }

void decoder_feed(KeyDecoder& dec, const std::uint8_t* data, std::size_t n) {
    n = std::min(n, decoder_space(dec));
    std::memcpy(dec.buf.data() + dec.len, data, n);
    dec.len += n;
}

int decoder_wait_ms(const KeyDecoder&) { return escape_timeout_ms; }

DecodeResult decoder_next(KeyDecoder& dec, int idle_ms) {
    const bool timed_out = idle_ms >= escape_timeout_ms;
    for (;;) {
        if (dec.len == 0) return {};
        const std::uint8_t* b = dec.buf.data();
        if (dec.discarding) {
            std::size_t i = 0;
            while (i < dec.len && !(b[i] >= 0x40 && b[i] <= 0x7E) && b[i] != 0x1B) ++i;
            if (i == dec.len) {
                dec.len = 0;
                return {};
            }
            dec.discarding = false;
            consume(dec, b[i] == 0x1B ? i : i + 1);
            continue;
        }
        std::uint8_t c = b[0];
        if (c != '\n') dec.skip_lf = false;
        if (c == 0x1B) {
            if (dec.len == 1) {
                if (!timed_out) return {DecodeStatus::Partial, {}};
                consume(dec, 1);
                return key_result(plain_key(KeyCode::Escape));
            }
            std::uint8_t next = b[1];
            if (next == '[' || next == 'O') {
                Sequence seq;
                bool ok = false;
                bool discard = false;
                std::size_t used = parse_escape(b, dec.len, seq, ok, discard);
                if (used == 0) {
                    if (!timed_out) return {DecodeStatus::Partial, {}};
                    // Truncated: ESC O alone is more likely Alt-O; either way drop it.
                    consume(dec, dec.len);
                    return {};
                }
                consume(dec, used);
                if (discard) {
                    dec.discarding = true;
                    continue;
                }
                Key key;
                if (ok && lookup(seq, key)) return key_result(key);
                continue;  // unknown: swallowed
            }
            if (next == 0x1B || next < 0x20 || next == 0x7F) {
                consume(dec, 1);  // Esc, then the next key on its own
                return key_result(plain_key(KeyCode::Escape));
            }
            // ESC and a character: an Alt combination, which names no key here.
            consume(dec, 2);
            continue;
        }
        if (c >= 0x80) {
            if (!dec.utf8) {
                consume(dec, 1);
                return key_result(Key{KeyCode::LegacyByte, c});
            }
            char32_t cp = 0;
            bool ok = false;
            std::size_t used = parse_utf8(b, dec.len, cp, ok);
            if (used == 0) {
                if (!timed_out) return {DecodeStatus::Partial, {}};
                consume(dec, dec.len);
                return {};
            }
            consume(dec, used);
            if (ok) return key_result(text_key(cp));
            continue;
        }
        consume(dec, 1);
        switch (c) {
            case '\r':
                dec.skip_lf = true;
                return key_result(plain_key(KeyCode::Enter));
            case '\n':
                if (dec.skip_lf) {
                    dec.skip_lf = false;
                    continue;
                }
                return key_result(plain_key(KeyCode::Enter));
            case '\t': return key_result(plain_key(KeyCode::Tab));
            case 0x7F:
            case 0x08: return key_result(plain_key(KeyCode::Backspace));
            case 0x03: return key_result(plain_key(KeyCode::CtrlC));
            case 0x1C: return key_result(plain_key(KeyCode::CtrlBreak));
            case 0x1A: return key_result(plain_key(KeyCode::Suspend));
            default:
                if (c < 0x20) return key_result(Key{KeyCode::Control, c});
                return key_result(text_key(c));
        }
    }
}
