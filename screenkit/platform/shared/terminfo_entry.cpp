// The cursor addressing answer of a compiled terminfo entry.
#include "terminfo_entry.h"

namespace {

constexpr int legacy_magic = 0432;    // numbers of 16 bits
constexpr int extended_magic = 01036; // numbers of 32 bits
constexpr std::size_t header_bytes = 12;
constexpr std::size_t cursor_address_index = 10;  // its place among the string capabilities

int field(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

// A 16-bit field read as signed: the offsets use -1 and -2 as markers.
int signed_field(const std::uint8_t* at) {
    const int v = field(at);
    return v >= 0x8000 ? v - 0x10000 : v;
}

}  // namespace

CursorAddressing terminfo_cursor_addressing(const std::uint8_t* entry, std::size_t len) {
    if (len < header_bytes) return CursorAddressing::Unknown;
    const int magic = field(entry);
    if (magic != legacy_magic && magic != extended_magic) return CursorAddressing::Unknown;
    const int names = signed_field(entry + 2);
    const int booleans = signed_field(entry + 4);
    const int numbers = signed_field(entry + 6);
    const int strings = signed_field(entry + 8);
    const int table = signed_field(entry + 10);
    if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0) return CursorAddressing::Unknown;
    const std::size_t number_bytes = magic == legacy_magic ? 2 : 4;
    std::size_t at = header_bytes + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
    at += at % 2;  // the numbers start at an even offset
    at += static_cast<std::size_t>(numbers) * number_bytes;
    const std::size_t offsets = at;
    const std::size_t table_start = offsets + static_cast<std::size_t>(strings) * 2;
    const std::size_t table_end = table_start + static_cast<std::size_t>(table);
    if (table_end > len) return CursorAddressing::Unknown;
    if (static_cast<std::size_t>(strings) <= cursor_address_index) return CursorAddressing::Missing;
    const int offset = signed_field(entry + offsets + cursor_address_index * 2);
    if (offset < 0) return CursorAddressing::Missing;  // absent or cancelled
    const std::size_t start = table_start + static_cast<std::size_t>(offset);
    if (start >= table_end) return CursorAddressing::Unknown;
    // An empty string moves nothing.
    return entry[start] == '\0' ? CursorAddressing::Missing : CursorAddressing::Addressable;
}
