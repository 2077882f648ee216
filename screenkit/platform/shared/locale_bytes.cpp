// The locale's byte for each code page 437 glyph.
#include "locale_bytes.h"

#include <cwchar>

#include "cp437.h"

void take_locale_bytes(TerminalFacts& facts) {
    for (int g = 128; g < 256; ++g)
        facts.locale_byte[static_cast<std::size_t>(g)] =
            facts.utf8_locale ? -1 : wctob(static_cast<wint_t>(cp437_unicode[static_cast<std::size_t>(g)]));
}
