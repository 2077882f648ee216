// What keys the terminal families' bytes name: single bytes, code points
// with an xterm modifier parameter (CSI-u, modifyOtherKeys), and the table
// of key sequences (xterm, VT220, rxvt, Linux console, SCO).
#pragma once

#include <cstdint>

#include "csi_parser.h"
#include "keys.h"

// The key a single byte below 0x80 stands for.
Key byte_key(std::uint8_t c);
// The key a complete sequence names: a code point with its modifiers
// (CSI-u, modifyOtherKeys), or a row of the table; Other when none.
Key sequence_key(const ParsedSequence& seq);
