// A line the terminal's line mode delivered, as the keys that type it into
// the line editor: its characters in the locale's character set, a tab as
// Tab, then Enter. The terminal has done the editing already, so other
// control bytes (an arrow's escape sequence, a stray Ctrl key) are not text
// and are dropped, as are bytes the locale cannot decode.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console.h"

// The keys of one entry: the editor takes at most max_entry_length
// characters, and Enter ends it.
struct LineKeys {
    std::array<Key, max_entry_length + 1> keys{};
    std::size_t count = 0;
};

// In a UTF-8 locale when utf8; otherwise each byte through the locale's
// single-byte conversion.
void line_to_keys(std::string_view line, bool utf8, LineKeys& out);
