// What keys the terminal families' bytes name: single bytes, code points
// with an xterm modifier parameter (CSI-u, modifyOtherKeys), and the table
// of key sequences (xterm, VT220, rxvt, Linux console, SCO).
#pragma once

#include <cstdint>

#include "csi_parser.h"
#include "keys.h"

// The key a single byte below 0x80 stands for.
Key byte_key(std::uint8_t c);
// A key given as a code point and an xterm modifier parameter: the key it
// names where that is plain, else Other.
Key code_point_key(int cp, int mod_param);
// The key a complete sequence names in the table; false when it names none.
bool sequence_key(const ParsedSequence& seq, Key& key);
