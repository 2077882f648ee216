// Golden screens: a screen as a text file of its 25 rows in their real
// glyphs, then the same rows with a letter for each cell's attribute, so a
// changed page shows as a readable diff. The files live in
// tests/data/screens; GUIDE_UPDATE_GOLDEN=1 writes them from the run instead
// of comparing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console.h"

// The screen as golden text: cursor line, 25 glyph rows, 25 attribute rows
// (trailing blanks and normal cells trimmed), and the letters' legend.
std::string golden_text(const ScreenModel& s);

// The glyph rows of a golden file (UTF-8, trimmed) and the attribute of each
// cell, for checking a terminal's screen against it.
struct GoldenScreen {
    std::vector<std::string> rows;                 // 25
    std::vector<std::vector<std::uint8_t>> attrs;  // 25 x 80
    bool cursor_visible = false;
    int cursor_row = 0;
    int cursor_col = 0;
};
bool read_golden(const std::string& name, GoldenScreen& out, std::string& error);

// Compares the screen with tests/data/screens/NAME.txt (or writes it when
// updating); on a difference lists the rows that differ.
::testing::AssertionResult matches_golden(const std::string& name, const ScreenModel& s);

// When updating, removes the golden files of screens no longer in `names`.
void remove_stale_golden_files(const std::vector<std::string>& names);

// The screens of each program's full tour worth a file: the title, the
// menu, every page of every section, the notice, the summary pages and
// each program's last screen, named as their files are.
std::vector<std::pair<std::string, ScreenModel>> golden_tour_screens();
