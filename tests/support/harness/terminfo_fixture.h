// Compiled terminfo entries built byte by byte, for the tests of the
// cursor addressing check: the legacy form (16-bit numbers) or the
// extended-number form (32-bit numbers), with or without cursor_address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terminfo_fixture {

inline constexpr int legacy = 0432;
inline constexpr int extended = 01036;
inline constexpr int absent = -1;     // the offset of a capability the entry lacks
inline constexpr int cancelled = -2;  // the offset of a capability the entry cancels

struct Entry {
    int magic = legacy;
    std::string names = "guide-test|a terminal for the tests";
    int booleans = 2;
    int numbers = 3;
    int strings = 11;             // string offsets; cursor_address is the 11th
    const char* cup = "\x1b[%i%p1%d;%p2%dH";  // nullptr: `cup_marker` in its place
    int cup_marker = absent;
};

inline void add16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline std::vector<std::uint8_t> bytes(const Entry& e) {
    // The table: the bell (string 1) first, so that cursor_address is not at 0.
    std::string table = std::string("\a") + '\0';
    int cup_offset = e.cup_marker;
    if (e.cup != nullptr) {
        cup_offset = static_cast<int>(table.size());
        table += e.cup;
        table += '\0';
    }
    std::vector<std::uint8_t> out;
    add16(out, e.magic);
    add16(out, static_cast<int>(e.names.size() + 1));
    add16(out, e.booleans);
    add16(out, e.numbers);
    add16(out, e.strings);
    add16(out, static_cast<int>(table.size()));
    for (char c : e.names) out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
    for (int i = 0; i < e.booleans; ++i) out.push_back(1);
    if (out.size() % 2 != 0) out.push_back(0);
    for (int i = 0; i < e.numbers; ++i) {
        add16(out, 80);
        if (e.magic == extended) add16(out, 0);
    }
    for (int i = 0; i < e.strings; ++i) add16(out, i == 1 ? 0 : i == 10 ? cup_offset : absent);
    for (char c : table) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace terminfo_fixture
