// Reads one answer from a compiled terminfo entry: whether the terminal can
// address the cursor (the cursor_address string capability). Nothing else
// is taken from the entry. Pure: the entry's bytes in, the answer out.
//
// The compiled format, both its legacy form (magic 0432, 16-bit numbers)
// and the extended-number form (magic 01036, 32-bit numbers): six 16-bit
// little-endian header fields (magic, sizes of the names, booleans,
// numbers, string offsets and string table), then the names, the booleans,
// a pad byte to an even offset, the numbers, the string offsets (16-bit,
// -1 absent, -2 cancelled) and the string table.
#pragma once

#include <cstddef>
#include <cstdint>

enum class CursorAddressing : std::uint8_t {
    Unknown,     // no entry, or bytes that are no compiled entry
    Addressable, // the entry has cursor addressing
    Missing,     // the entry is valid and has none
};

CursorAddressing terminfo_cursor_addressing(const std::uint8_t* entry, std::size_t len);
