// Where the title screen and the page frame put things: rows and columns,
// counted from 1 at the top left, and the glyphs that mark the footer box.
#pragma once

#include <cstdint>

inline constexpr int frame_width = 70;
inline constexpr int header_row = 1;
inline constexpr int body_last_row = 19;
inline constexpr int footer_rule_row = 20;
inline constexpr int box_top_row = 21;
inline constexpr int message_row = 22;
inline constexpr int message_column = 5;
inline constexpr int box_bottom_row = 23;
// The footer box's left corners and its sides, drawn and read back by them.
inline constexpr std::uint8_t box_top_left = 201;
inline constexpr std::uint8_t box_side = 186;
inline constexpr std::uint8_t box_bottom_left = 200;

// The title's cards, 1 the rearmost to 5 the front one, and the subtitle.
inline constexpr int front_card = 5;
constexpr int card_label_row(int card) { return 2 * card; }
constexpr int card_label_column(int card) { return 27 - 3 * card; }
inline constexpr int subtitle_row = 15;
