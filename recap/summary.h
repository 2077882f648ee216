// Chapter V: the title screen, the four summary pages, and the end.
#pragma once

#include <string_view>

#include "console.h"
#include "screen_words.h"

// The chapter's title screen: its number, its subtitle and where that starts.
inline constexpr int recap_chapter = 5;
inline constexpr std::string_view recap_subtitle = "   SUMMARY   ";
inline constexpr int recap_subtitle_column = 25;

void run_recap(Console& con);
// The whole chapter as plain text: its heading and its four pages.
void write_recap_text(LineSink& out);
