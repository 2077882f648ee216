// The bytes every way out sends a VT terminal, on both back ends: default
// colours, the ASCII character set, autowrap on, the cursor shown (or, for
// a Windows console whose cursor was hidden at start, left hidden).
#pragma once

#include <string_view>

inline constexpr std::string_view restore_output_bytes = "\x1b[m\x1b(B\x1b[?7h\x1b[?25h";
inline constexpr std::string_view restore_output_bytes_cursor_hidden = "\x1b[m\x1b(B\x1b[?7h\x1b[?25l";
