// Glyph conversions for the terminal back end.
#include "cp437.h"

char vt100_line_char(std::uint8_t glyph) {
    switch (glyph) {
        case 179: case 186: return 'x';  // │ ║
        case 196: case 205: return 'q';  // ─ ═
        case 218: case 201: return 'l';  // ┌ ╔
        case 191: case 187: return 'k';  // ┐ ╗
        case 192: case 200: return 'm';  // └ ╚
        case 217: case 188: return 'j';  // ┘ ╝
        case 195: case 198: return 't';  // ├ ╞
        case 180: case 181: return 'u';  // ┤ ╡
        case 193: return 'v';            // ┴
        case 194: return 'w';            // ┬
        case 197: return 'n';            // ┼
        default: return 0;
    }
}

std::size_t encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}
