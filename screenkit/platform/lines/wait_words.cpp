// The lines and the prompt of a wait in line mode.
#include "wait_words.h"

#include <algorithm>

#include "frame_geometry.h"

namespace {

constexpr std::string_view enter_to_start = "Press Enter to start";
constexpr std::string_view enter_to_continue = "Press Enter to continue";
constexpr std::string_view enter_to_return = "Press Enter to return to the menu";
constexpr std::string_view enter_to_end = "Press Enter to end";

std::string_view enter_prompt(Footer footer) {
    switch (footer) {
        case Footer::Start: return enter_to_start;
        case Footer::Return: return enter_to_return;
        case Footer::EndOfChapter: return enter_to_end;
        // Footer::Retry lands here too, so a notice is followed by the same prompt as a page.
        default: return enter_to_continue;
    }
}

// Searches upwards from the bottom. A blank screen gives 0, which is above every real row, so
// say_changes then writes nothing.
int last_row_with_text(const ScreenModel& s) {
    for (int row = screen_rows; row >= 1; --row)
        for (int col = 1; col <= screen_cols; ++col)
            if (!is_blank(s.at(row, col))) return row;
    return 0;
}

}  // namespace

void say_changes(LineSink& out, const ScreenModel& now, const ScreenModel& before) {
    // Glyphs alone are compared, so a cell that changed in any other way does not count as new
    // text.
    const auto differ = std::mismatch(now.cells.begin(), now.cells.end(), before.cells.begin(),
                                      [](const Cell& a, const Cell& b) { return a.glyph == b.glyph; });
    if (differ.first == now.cells.end()) return;
    const auto at = static_cast<int>(differ.first - now.cells.begin());
    // Cells lie row after row, while rows and columns count from 1: with 80 columns, index 165
    // would be row 3, column 6.
    const int first_row = at / screen_cols + 1;
    const int last_row = last_row_with_text(now);
    RowText buf;
    if (first_row > last_row) return;  // only erased: nothing new to read
    // The first row starts at the changed column; the rows after it are given whole, unchanged
    // text included.
    out.line(row_from(now, first_row, at % screen_cols + 1, buf));
    for (int row = first_row + 1; row <= last_row; ++row) out.line(row_from(now, row, 1, buf));
}

std::string_view say_wait(LineSink& out, const ScreenModel& now, const ScreenModel& before, RowText& prompt_buf) {
    const Footer footer = footer_shown(now);
    RowText words;
    switch (footer) {
        case Footer::None:
            // With no footer and no visible cursor, only the new text is written and the prompt
            // stays empty.
            if (!now.cursor_visible) {
                say_changes(out, now, before);
                return {};
            }
            // A line being entered: the screen above it, then what stands
            // before the cursor on its row.
            out.line({});
            write_screen_rows(out, now, now.row - 1);
            // The cursor's own column is left out: at column 5, columns 1 to 4 are copied and the
            // length is 4; at column 1 the prompt is empty. The returned view points into
            // prompt_buf, which must outlive it.
            for (int col = 1; col < std::min(now.col, screen_cols + 1); ++col)
                prompt_buf[static_cast<std::size_t>(col - 1)] = static_cast<char>(now.at(now.row, col).glyph);
            return {prompt_buf.data(), static_cast<std::size_t>(std::max(now.col - 1, 0))};
        case Footer::Start:
            write_title_screen(out, now);
            out.line({});
            break;
        // Only the notice is written; the screen around it is not repeated.
        case Footer::Retry:
            out.line(footer_words(now, words));
            break;
        default:
            out.line({});
            write_screen_rows(out, now, body_last_row);
            if (footer_is_text(footer)) {
                out.line({});
                out.line(footer_words(now, words));
            }
            out.line({});
            break;
    }
    return enter_prompt(footer);
}
