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
