// The chapter title screen and the frame every text page is drawn in.
#pragma once

#include <array>
#include <string_view>

#include "console.h"
#include "decimal.h"
#include "page.h"

// The label of a chapter's card: "Chapter IV" padded to the card's width.
std::string_view chapter_label(int chapter);

// The label in a page's header rule: " PAGE 3 ".
using PageLabel = std::array<char, sizeof " PAGE " + decimal_max_digits>;
std::string_view page_label(int number, PageLabel& buf);

void show_title_screen(Console& con, int chapter, std::string_view subtitle, int subtitle_column);
void draw_page_header(Console& con, int number);
void draw_footer_box(Console& con, bool with_rule, bool beep_first, std::string_view message);
void end_page(Console& con, std::string_view prompt);
void show_page(Console& con, const Page& page);
