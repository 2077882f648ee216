// The line editor behind read_line, driven one key at a time so that it can
// be exercised without a terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console.h"

enum class EditResult { Editing, Entered, Break };

struct LineEditor {
    std::array<std::uint8_t, max_entry_length> text{};
    int len = 0;
    int pos = 0;
    bool insert = false;
    int start = 0;  // cell index (row-1)*80 + (col-1) of the entry's first character
    int shown = 0;  // characters on the screen since the last draw
    bool begins_after_full_row = false;  // the prompt ended in column 80
};

// Starts an entry at the console's cursor (after the prompt has been written).
void editor_begin(LineEditor& ed, ScreenModel& s);
// Applies one key; may beep through the console.
EditResult editor_key(LineEditor& ed, Console& con, const Key& key);
// Moves the cursor to column 1 of the row after the entry.
void editor_finish(LineEditor& ed, ScreenModel& s);

// A line as entered, held in place: reading one allocates nothing.
struct EnteredLine {
    std::array<char, max_entry_length> chars;
    std::size_t len = 0;

    std::string_view view() const { return {chars.data(), len}; }
};

// Writes the prompt and edits a line at the console's cursor until Enter;
// the line entered.
EnteredLine read_line(Console& con, std::string_view prompt);
