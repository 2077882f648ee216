// read_line: overwrite by default, Ins toggles insert; cursor movement by
// character and word, deletion, Esc to erase, Tab to the next multiple of 8.
// An entry longer than the row wraps; writing below row 24 scrolls the
// screen the way a new line does.
#include "line_editor.h"

#include <algorithm>

#include "cp437.h"

namespace {

// Scrolls until the cell at offset i of the entry lies on row 24 or above;
// returns its cell index.
int bring_into_view(LineEditor& ed, ScreenModel& s, int i) {
    while ((ed.start + i) / screen_cols >= 24) {
        scroll_up(s);
        ed.start -= screen_cols;
    }
    return ed.start + i;
}

void put_cell(LineEditor& ed, ScreenModel& s, int i, std::uint8_t glyph) {
    int cell = bring_into_view(ed, s, i);
    if (cell < 0) return;  // scrolled off the top
    s.cells[static_cast<std::size_t>(cell)] = Cell{glyph, s.attr()};
}

void place_cursor(LineEditor& ed, ScreenModel& s) {
    int cell = std::max(bring_into_view(ed, s, ed.pos), 0);
    s.row = cell / screen_cols + 1;
    s.col = cell % screen_cols + 1;
}

// Redraws the entry from offset `from`, blanking what the last draw left
// beyond the new end.
void redraw_from(LineEditor& ed, ScreenModel& s, int from) {
    for (int i = from; i < ed.len; ++i) put_cell(ed, s, i, ed.text[static_cast<std::size_t>(i)]);
    for (int i = std::max(from, ed.len); i < ed.shown; ++i) put_cell(ed, s, i, ' ');
    ed.shown = ed.len;
    place_cursor(ed, s);
}

bool type_char(LineEditor& ed, Console& con, std::uint8_t glyph) {
    ScreenModel& s = con.screen;
    const bool appends = ed.insert || ed.pos == ed.len;
    if (appends && ed.len == max_entry_length) {
        beep(con);
        return false;
    }
    auto* text = ed.text.data();
    if (ed.insert) {
        std::copy_backward(text + ed.pos, text + ed.len, text + ed.len + 1);
        ++ed.len;
    } else if (ed.pos == ed.len) {
        ++ed.len;
    }
    text[ed.pos] = glyph;
    ++ed.pos;
    redraw_from(ed, s, ed.pos - 1);
    return true;
}

void erase_at(LineEditor& ed, ScreenModel& s, int i) {
    auto* text = ed.text.data();
    std::copy(text + i + 1, text + ed.len, text + i);
    --ed.len;
    ed.pos = i;
    redraw_from(ed, s, i);
}

bool is_space(const LineEditor& ed, int i) { return ed.text[static_cast<std::size_t>(i)] == ' '; }

// Start of the word before the cursor.
int previous_word(const LineEditor& ed) {
    int p = ed.pos;
    while (p > 0 && is_space(ed, p - 1)) --p;
    while (p > 0 && !is_space(ed, p - 1)) --p;
    return p;
}

// Start of the word after the cursor.
int next_word(const LineEditor& ed) {
    int p = ed.pos;
    while (p < ed.len && !is_space(ed, p)) ++p;
    while (p < ed.len && is_space(ed, p)) ++p;
    return p;
}

// The movement keys end insert mode.
void move_cursor(LineEditor& ed, ScreenModel& s, int pos) {
    ed.insert = false;
    ed.pos = pos;
    place_cursor(ed, s);
}

}  // namespace

void editor_begin(LineEditor& ed, ScreenModel& s) {
    ed = LineEditor{};
    ed.start = (s.row - 1) * screen_cols + (s.col - 1);
    ed.begins_after_full_row = s.col > screen_cols;
    place_cursor(ed, s);
}

EditResult editor_key(LineEditor& ed, Console& con, const Key& key) {
    ScreenModel& s = con.screen;
    switch (key.code) {
        case KeyCode::Text: {
            int glyph = unicode_to_cp437(static_cast<char32_t>(key.value));
            if (glyph < 0) {
                beep(con);
            } else {
                type_char(ed, con, static_cast<std::uint8_t>(glyph));
            }
            break;
        }
        case KeyCode::Tab: {
            int spaces = 8 - ed.pos % 8;
            for (int i = 0; i < spaces; ++i)
                if (!type_char(ed, con, ' ')) break;
            break;
        }
        case KeyCode::Backspace:
            if (ed.pos > 0) erase_at(ed, s, ed.pos - 1);
            break;
        case KeyCode::Delete:
            if (ed.pos < ed.len) erase_at(ed, s, ed.pos);
            break;
        case KeyCode::Insert:
            ed.insert = !ed.insert;
            break;
        case KeyCode::Left:
            move_cursor(ed, s, std::max(ed.pos - 1, 0));
            break;
        case KeyCode::Right:
            move_cursor(ed, s, std::min(ed.pos + 1, ed.len));
            break;
        case KeyCode::Home:
            move_cursor(ed, s, 0);
            break;
        case KeyCode::End:
            move_cursor(ed, s, ed.len);
            break;
        case KeyCode::CtrlLeft:
            move_cursor(ed, s, previous_word(ed));
            break;
        case KeyCode::CtrlRight:
            move_cursor(ed, s, next_word(ed));
            break;
        case KeyCode::CtrlEnd:
            ed.insert = false;
            ed.len = ed.pos;
            redraw_from(ed, s, ed.pos);
            break;
        case KeyCode::Escape:
            ed.insert = false;
            ed.len = 0;
            ed.pos = 0;
            redraw_from(ed, s, 0);
            break;
        case KeyCode::Function:
            break;
        case KeyCode::Enter:
            return EditResult::Entered;
        case KeyCode::CtrlC:
        case KeyCode::CtrlBreak:
            return EditResult::Break;
        default:
            beep(con);
            break;
    }
    return EditResult::Editing;
}

void editor_finish(LineEditor& ed, ScreenModel& s) {
    // The cursor goes just past the entry's last character (column 81 when
    // that character ends a row), then a new line follows.
    int end = ed.start + ed.len;
    if (end % screen_cols == 0 && (ed.len > 0 || ed.begins_after_full_row)) {
        s.row = end / screen_cols;
        s.col = screen_cols + 1;
    } else {
        s.row = end / screen_cols + 1;
        s.col = end % screen_cols + 1;
    }
    s.row = std::clamp(s.row, 1, screen_rows);
    model_new_line(s);
}

EnteredLine read_line(Console& con, std::string_view prompt) {
    put_text(con, prompt);
    LineEditor ed;
    editor_begin(ed, con.screen);
    con.screen.cursor_visible = true;
    for (;;) {
        Key key = con.io->wait_key(con.screen);
        EditResult result = editor_key(ed, con, key);
        if (result == EditResult::Entered) {
            editor_finish(ed, con.screen);
            con.screen.cursor_visible = false;
            EnteredLine line;
            line.len = static_cast<std::size_t>(ed.len);
            for (std::size_t i = 0; i < line.len; ++i) line.chars[i] = static_cast<char>(ed.text[i]);
            return line;
        }
        if (result == EditResult::Break) {
            con.screen.cursor_visible = false;
            put_line(con, "*Break*");
            put_line(con, "Hit any key to return to system");
            read_key(con);
            end_program(con, 0);
        }
    }
}
