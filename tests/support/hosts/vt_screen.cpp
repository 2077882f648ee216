// Test terminal emulator.
#include "vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The parameters of a sequence; an empty one is 0 or the given default.
std::vector<int> params_of(std::string_view params, int fallback) {
    // Splits at semicolons and keeps empty entries: "5;" with fallback 1 gives 5 and 1. An empty
    // string gives one fallback, so the result has at least one entry.
    std::vector<int> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = params.find(';', start);
        std::string_view p = params.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // atoi needs a terminated string, which a view into the middle of the sequence is not,
        // hence the copy.
        out.push_back(p.empty() ? fallback : std::atoi(std::string(p).c_str()));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The fallback covers both an empty entry and a missing one: for the cursor position, "7" means
// row 7, column 1, and ";5" means row 1, column 5.
int param(std::string_view params, std::size_t index, int fallback) {
    std::vector<int> all = params_of(params, fallback);
    return index < all.size() ? all[index] : fallback;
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

// ANSI colour numbers back to the PC palette.
constexpr int pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Wrapping is deferred as on a real terminal: a character in column 80 of row 3 leaves the cursor
// there with pending_wrap set, and the next one goes to row 4, column 1. A cursor move in between
// cancels the wrap.
void VtScreen::put(char32_t ch) {
    if (pending_wrap && autowrap) {
        col = 1;
        if (row == rows) {
            // The grid does not scroll: the character is dropped and the error is what a test
            // sees.
            errors.push_back("autowrap on the last row scrolls");
            return;
        }
        ++row;
    }
    pending_wrap = false;
    // at() computes an index without checking it, so this test has to come before the cell is
    // touched.
    if (row < 1 || row > rows || col < 1 || col > cols) {
        errors.push_back("write outside the screen at " + std::to_string(row) + "," + std::to_string(col));
        return;
    }
    const bool bottom_right = row == rows && col == cols;
    // These two checks together demand that autowrap is off for the bottom-right cell and on for
    // every other. They record the error, but the character is still written.
    if (bottom_right && autowrap) errors.push_back("write into the bottom-right cell with autowrap on");
    if (!bottom_right && !autowrap) errors.push_back("autowrap off for a write other than the bottom-right cell");
    at(row, col) = VtCell{ch, style};
    last = ch;
    if (col < cols) {
        ++col;
    } else {
        pending_wrap = autowrap;  // without autowrap the cursor stays in the last column
    }
}

// Blanks a range in reading order, both ends included: the first row from from_col, the last up to
// to_col, rows between them in full. A coloured or reversed erase is reported and still carried
// out with that background, so the grid shows its effect.
void VtScreen::erase(int from_row, int from_col, int to_row, int to_col) {
    if (style.bg != vt_default || style.reverse) errors.push_back("erase in a background colour or reverse video");
    VtCell blank{U' ', VtStyle{}};
    blank.style.bg = style.bg;
    blank.style.reverse = style.reverse;
    for (int r = from_row; r <= to_row; ++r)
        for (int c = (r == from_row ? from_col : 1); c <= (r == to_row ? to_col : cols); ++c) at(r, c) = blank;
}

void VtScreen::sgr(std::string_view params) {
    for (int p : params_of(params, 0)) {
        if (p == 0) {
            style = VtStyle{};
        } else if (p == 1 || p == 22) {
            style.bold = p == 1;
        } else if (p == 4 || p == 24) {
            style.underline = p == 4;
        } else if (p == 7 || p == 27) {
            style.reverse = p == 7;
        } else if (p >= 30 && p <= 37) {
            // ANSI and the PC palette swap red and blue: 31 is ANSI colour 1 and becomes PC colour
            // 4; its bright form 91 becomes 12.
            style.fg = pc_colour[p - 30];
        } else if (p >= 90 && p <= 97) {
            style.fg = pc_colour[p - 90] + 8;
        } else if (p == 39) {
            style.fg = vt_default;
        } else if (p >= 40 && p <= 47) {
            style.bg = pc_colour[p - 40];
        } else if (p == 49) {
            style.bg = vt_default;
        } else {
            errors.push_back("unexpected rendition " + std::to_string(p));
        }
    }
}

// Carries out one complete sequence, given its parameters and final byte. A handled case returns;
// a break leads to the error at the end, which also catches known letters with an unsupported
// parameter, such as an erase of part of the screen.
void VtScreen::csi(std::string_view params, char f) {
    auto clamp_cursor = [this] {
        // Moves stop at the edges: on 25 rows, a request for row 99 ends on row 25.
        row = std::clamp(row, 1, rows);
        col = std::clamp(col, 1, cols);
        pending_wrap = false;
    };
    // The private modes are compared as whole strings before the switch, because atoi would read
    // "?25" as 0.
    if (params == "?25" && (f == 'h' || f == 'l')) {
        cursor_shown = f == 'h';
        return;
    }
    if (params == "?7" && (f == 'h' || f == 'l')) {
        autowrap = f == 'h';
        return;
    }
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
            erase(1, 1, rows, cols);
            return;
        case 'K':
            if (param(params, 0, 0) != 0) break;
            erase(row, col, row, cols);
            return;
        case 'b':
            // Each repeat goes through put, so it wraps and is checked like a character sent in
            // full.
            for (int n = param(params, 0, 1); n > 0; --n) put(last);
            return;
        case 'm':
            sgr(params);
            return;
        default: break;
    }
    errors.push_back("unexpected sequence ESC [" + std::string(params) + f);
}

// Input may be cut anywhere, so the unfinished tail of the last call goes in front of the new
// bytes. Each break below leaves i at the start of an incomplete item, and the final line saves
// everything from there.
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
                // '0' selects the line-drawing set; any other letter goes back to plain
                // characters.
                line_set = data[i + 2] == '0';
                i += 3;
                continue;
            }
            if (next != '[') {
                errors.push_back("unexpected escape");
                i += 2;
                continue;
            }
            std::size_t j = i + 2;
            while (j < data.size() && !(data[j] >= 0x40 && data[j] <= 0x7E)) ++j;
            if (j >= data.size()) break;
            csi(std::string_view(data).substr(i + 2, j - i - 2), data[j]);
            i = j + 1;
            continue;
        }
        if (c == '\r') { col = 1; pending_wrap = false; ++i; continue; }
        if (c == '\n') {
            // A line feed keeps the column; going back to column 1 takes a carriage return.
            if (row == rows) errors.push_back("line feed on the last row scrolls");
            row = std::min(row + 1, rows);
            pending_wrap = false;
            ++i;
            continue;
        }
        if (c == '\b') { col = std::max(col - 1, 1); pending_wrap = false; ++i; continue; }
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
        // The mask keeps the payload bits of the first byte and each later byte adds six: E2 94 82
        // gives 2, then 0x94, then 0x2502, the vertical line.
        char32_t cp = c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(data[i + k]) & 0x3F);
        put(cp);
        i += len;
    }
    pending_ = data.substr(i);
}
