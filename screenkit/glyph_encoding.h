// A code page 437 glyph as the terminal gets it: UTF-8, or in an 8-bit
// locale the VT100 line-drawing set and the locale's own bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "terminal_caps.h"

struct Glyph {
    char bytes[4];
    std::uint8_t len;
    std::int8_t line_set;  // 1 line drawing, 0 ASCII, -1 either will do

    std::string_view view() const { return {bytes, len}; }
};

Glyph encode_glyph(const TerminalCaps& caps, std::uint8_t glyph);

// How many bytes the glyph costs on the terminal.
int glyph_length(const TerminalCaps& caps, std::uint8_t glyph);
