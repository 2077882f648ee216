// The chapter title screen and the frame every text page is drawn in.
#pragma once

#include <string_view>

#include "console.h"
#include "page.h"

void show_title_screen(Console& con, int chapter, std::string_view subtitle, int subtitle_column);
void draw_page_header(Console& con, int number);
void draw_footer_box(Console& con, bool with_rule, bool beep_first, std::string_view message);
void end_page(Console& con, std::string_view prompt);
void show_page(Console& con, const Page& page);
