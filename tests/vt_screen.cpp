// Test terminal emulator.
#include "vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Walks the semicolon-separated fields to the zero-based index. A missing or empty field gives the
// fallback, so "12;40" yields 40 for index 1, while "12" and "12;" both yield the fallback. An
// explicit 0 is returned as 0.
int param(std::string_view params, int index, int fallback) {
    int i = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = params.find(';', start);
        std::string_view p = params.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (i == index) return p.empty() ? fallback : std::atoi(std::string(p).c_str());
        if (end == std::string_view::npos) return fallback;
        start = end + 1;
        ++i;
    }
}

char32_t line_drawing(char c) {
    switch (c) {
        case 'x': return U'│';
        case 'q': return U'─';
        case 'l': return U'┌';
        case 'k': return U'┐';
        case 'm': return U'└';
        case 'j': return U'┘';
        case 't': return U'├';
        case 'u': return U'┤';
        case 'v': return U'┴';
        case 'w': return U'┬';
        case 'n': return U'┼';
        default: return static_cast<char32_t>(c);
    }
}

}  // namespace

void VtScreen::put(char32_t ch) {
    // at() does no bounds check of its own, so this test must come first. A rejected write leaves
    // the cursor and last unchanged.
    if (row < 1 || row > rows || col < 1 || col > cols) {
        errors.push_back("write outside the screen at " + std::to_string(row) + "," + std::to_string(col));
        return;
    }
    at(row, col) = VtCell{ch, attr};
    last = ch;
    if (col < cols) ++col;  // autowrap is off: the cursor stays in the last column
}

// Accepted sequences return from inside the switch; whatever breaks out of it reaches the error at
// the end.
void VtScreen::csi(std::string_view params, char f) {
    auto clamp_cursor = [this] {
        row = std::clamp(row, 1, rows);
        col = std::clamp(col, 1, cols);
    };
    // Private modes are matched on the whole parameter string, before the switch, which has no
    // case for h or l.
    if (params == "?25" && (f == 'h' || f == 'l')) {
        cursor_shown = f == 'h';
        return;
    }
    if (params == "?7" && (f == 'h' || f == 'l')) return;
    switch (f) {
        case 'H':
            row = param(params, 0, 1);
            col = param(params, 1, 1);
            clamp_cursor();
            return;
        case 'A': row -= param(params, 0, 1); clamp_cursor(); return;
        case 'B': row += param(params, 0, 1); clamp_cursor(); return;
        case 'C': col += param(params, 0, 1); clamp_cursor(); return;
        case 'D': col -= param(params, 0, 1); clamp_cursor(); return;
        case 'G': col = param(params, 0, 1); clamp_cursor(); return;
        case 'J':
            if (param(params, 0, 0) != 2) break;
            // Erased cells keep the current background and take foreground 7: with attr 0x1E they
            // become 0x17. The cursor does not move.
            std::fill(cells.begin(), cells.end(), VtCell{U' ', (attr & 0x70) | 0x07});
            return;
        case 'K':
            for (int c = col; c <= cols; ++c) at(row, c) = VtCell{U' ', (attr & 0x70) | 0x07};
            return;
        case 'b':
            // Repeats go through put(), so they advance the cursor and stop at the last column
            // like ordinary text. The stored character is already translated, so line_set is not
            // consulted again.
            for (int n = param(params, 0, 1); n > 0; --n) put(last);
            return;
        case 'm': {
            if (params.empty() || params == "0") {
                attr = 0x07;
                return;
            }
            // The fallback of -1 lies outside every colour range, so a sequence lacking either
            // colour ends up as an error.
            int fg = param(params, 0, -1);
            int bg = param(params, 1, -1);
            if (((fg >= 30 && fg <= 37) || (fg >= 90 && fg <= 97)) && bg >= 40 && bg <= 47) {
                // ANSI colour numbers back to the PC palette.
                constexpr int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
                // Background goes in the high nibble, and the 90s add 8 for a bright foreground:
                // "97;44" gives 1 * 16 + 7 + 8 = 0x1F.
                attr = pc[bg - 40] * 16 + (fg >= 90 ? pc[fg - 90] + 8 : pc[fg - 30]);
                return;
            }
            break;
        }
        default: break;
    }
    errors.push_back("unexpected sequence ESC [" + std::string(params) + f);
}

// Input may be split anywhere: each break below leaves i at the start of the incomplete item, and
// the tail is put in front of the next call's bytes.
void VtScreen::apply(std::string_view bytes) {
    std::string data = pending_ + std::string(bytes);
    pending_.clear();
    std::size_t i = 0;
    while (i < data.size()) {
        auto c = static_cast<unsigned char>(data[i]);
        if (c == 0x1B) {
            if (i + 1 >= data.size()) break;
            char next = data[i + 1];
            if (next == '(') {
                if (i + 2 >= data.size()) break;
                line_set = data[i + 2] == '0';
                i += 3;
                continue;
            }
            if (next != '[') {
                errors.push_back("unexpected escape");
                i += 2;
                continue;
            }
            // Parameters run up to the first byte in 0x40 to 0x7E, which is the final byte that
            // selects the command.
            std::size_t j = i + 2;
            while (j < data.size() && !(data[j] >= 0x40 && data[j] <= 0x7E)) ++j;
            if (j >= data.size()) break;
            csi(std::string_view(data).substr(i + 2, j - i - 2), data[j]);
            i = j + 1;
            continue;
        }
        if (c == '\r') { col = 1; ++i; continue; }
        if (c == '\n') {
            // The grid is never scrolled: the error is recorded and the row stays put. The column
            // is kept in either case.
            if (row == rows) errors.push_back("line feed on the last row scrolls");
            row = std::min(row + 1, rows);
            ++i;
            continue;
        }
        if (c == '\b') { col = std::max(col - 1, 1); ++i; continue; }
        if (c == '\a') { ++i; continue; }
        if (c < 0x20 || c == 0x7F) {
            errors.push_back("control byte " + std::to_string(c));
            ++i;
            continue;
        }
        if (c < 0x80) {
            put(line_set ? line_drawing(static_cast<char>(c)) : static_cast<char32_t>(c));
            ++i;
            continue;
        }
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + len > data.size()) break;
        // The mask strips the length bits from the lead byte, and each continuation byte adds six
        // more. E2 94 82 has length 3, so 2, then 0x94, then 0x2502, the vertical line.
        char32_t cp = c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(data[i + k]) & 0x3F);
        put(cp);
        i += len;
    }
    // Empty when everything was consumed, since i then equals the size.
    pending_ = data.substr(i);
}
