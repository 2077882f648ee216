// Code points that combine with the character before them: one key press
// that types a base character and its marks gives them in one read.
#pragma once

constexpr bool is_combining_mark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) ||  // combining diacritical marks
           (c >= 0x1AB0 && c <= 0x1AFF) ||  // their extension
           (c >= 0x1DC0 && c <= 0x1DFF) ||  // their supplement
           (c >= 0x20D0 && c <= 0x20FF) ||  // marks for symbols
           (c >= 0xFE00 && c <= 0xFE0F) ||  // variation selectors
           (c >= 0xFE20 && c <= 0xFE2F);    // half marks
}
