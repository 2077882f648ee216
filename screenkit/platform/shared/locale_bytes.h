// The locale's byte for each code page 437 glyph, read from the program's
// current C locale.
#pragma once

#include "caps_decision.h"

// Fills facts.locale_byte from 128 up: -1 everywhere in a UTF-8 locale
// (facts.utf8_locale), else what wctob gives for the glyph's character.
void take_locale_bytes(TerminalFacts& facts);
