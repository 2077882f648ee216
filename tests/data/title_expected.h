// The finished title screen, built independently of the drawing code from
// the art lines and the overlays, as rows of 80 code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace title_expected {

inline const char* const art[19] = {
    "            ┌──JQ───────────────────────────────────┬",
    "            │                                       │",
    "         ┌──┴────────────────────────────────────┬══╡",
    "         │                                       │  │",
    "      ┌──┴────────────────────────────────────┬══╡  │",
    "      │                                       │  │  │",
    "   ┌──┴────────────────────────────────────┬══╡  │  │",
    "   │                                       │  │  │  │",
    "┌──┴────────────────────────────────────┬══╡  │  │   ",
    "│                                       │  │  │  │  │",
    "╞═══════════════════════════════════════╡  │  │  ├──┘",
    "│                                       │  │  │  │",
    "│                                       │  │  ├──┘",
    "│                                       │  │  │",
    "│                                       │  ├──┘",
    "│                                       │  │",
    "│                                       ├──┘",
    "│                                       │",
    "└───────────────────────────────────────┘ ",
};

inline std::u32string from_utf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += len;
    }
    return out;
}

inline std::string label(int chapter) {
    static const char* const numerals[5] = {"I", "II", "III", "IV", "V"};
    std::string text = std::string(12, ' ') + "Chapter " + numerals[chapter - 1];
    return text + std::string(37 - text.size(), ' ');
}

struct Screen {
    std::vector<std::u32string> rows;  // 25 rows of 80 code points
    std::vector<std::string> reverse;  // 'R' where the cell is reverse video
};

inline Screen build(int chapter, std::string_view subtitle, int subtitle_column) {
    Screen s;
    s.rows.assign(25, std::u32string(80, U' '));
    s.reverse.assign(25, std::string(80, '.'));
    auto write = [&](int row, int col, const std::u32string& text, bool rev) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            s.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1) + k] = text[k];
            s.reverse[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1) + k] = rev ? 'R' : '.';
        }
    };
    for (int row = 1; row <= 19; ++row) write(row, 10, from_utf8(art[row - 1]), false);
    write(1, 62, U"┐", false);
    write(9, 62, U"│", false);
    for (int card = 1; card <= 5; ++card) {
        int shown = ((chapter - 1) + (5 - card)) % 5 + 1;
        write(2 * card, 27 - 3 * card, from_utf8(label(shown)), true);
    }
    write(15, subtitle_column, from_utf8(subtitle), true);
    // Appended, not a literal + temporary: GCC 12 at -O3 warns falsely on that.
    auto box_row = [](char32_t left, char32_t fill, char32_t right) {
        std::u32string r(1, left);
        r.append(68, fill);
        r += right;
        return r;
    };
    const std::u32string top = box_row(U'╔', U'═', U'╗');
    const std::u32string middle = box_row(U'║', U' ', U'║');
    const std::u32string bottom = box_row(U'╚', U'═', U'╝');
    write(21, 1, top, false);
    write(22, 1, middle, false);
    write(23, 1, bottom, false);
    write(22, 5, from_utf8("  P R E S S   A N Y   K E Y   TO   S T A R T   P R O G R A M"), false);
    return s;
}

}  // namespace title_expected
