// What the line console says at a wait, worked out from the screen it
// shows and the one shown at the wait before: a title, a page or the menu
// as its lines, a notice as its words, anything else as the text that is
// new; then the prompt, which asks for Enter where the screen asks for a
// key. Pure: models in, lines out.
#pragma once

#include <string_view>

#include "console.h"
#include "screen_words.h"

// Writes the lines of the wait to `out` and returns its prompt, to be
// written without a line end (the answer follows on the same line); the
// prompt may be empty, and may point into prompt_buf.
std::string_view say_wait(LineSink& out, const ScreenModel& now, const ScreenModel& before, RowText& prompt_buf);

// What has been written since `before`: from the first cell that differs,
// to the last row with text. Nothing when no glyph differs, or when all
// that changed was erased.
void say_changes(LineSink& out, const ScreenModel& now, const ScreenModel& before);
