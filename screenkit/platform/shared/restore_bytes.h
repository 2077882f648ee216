// The bytes every way out sends a VT terminal, on both back ends: default
// colours, the ASCII character set, autowrap on, the cursor shown.
#pragma once

#include <string_view>

inline constexpr std::string_view restore_output_bytes = "\x1b[m\x1b(B\x1b[?7h\x1b[?25h";
