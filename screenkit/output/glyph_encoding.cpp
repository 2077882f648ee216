// Glyph encoding for an 8-bit locale.
#include "glyph_encoding.h"

namespace {

// Bytes 0x80 to 0x9F are C1 control codes to an 8-bit terminal.
bool is_c1_control(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u >= 0x80 && u <= 0x9F;
}

}  // namespace

Glyph encode_legacy_glyph(const TerminalCaps& caps, std::uint8_t g) {
    Glyph out{{}, 1, 0};
    if (char line = vt100_line_char(g)) {
        out.line_set = 1;
        out.bytes[0] = line;
    } else if (g == 0 || g == ' ') {
        out.bytes[0] = ' ';
        out.line_set = -1;  // a space in either set
    } else if (g >= 0x20 && g < 0x7F) {
        out.bytes[0] = static_cast<char>(g);
    } else {
        const char b = g >= 0x80 ? caps.legacy[g] : 0;
        out.bytes[0] = b != 0 && !is_c1_control(b) ? b : '?';
    }
    return out;
}
