// The title screen with its stack of index cards, and the page frame.
#include "chapter_screens.h"

#include <array>
#include <string_view>

#include "cp437.h"
#include "decimal.h"
#include "frame_geometry.h"
#include "prompts.h"

namespace {

constexpr std::uint8_t double_horizontal = 205;

// Five index cards stacked from the top right to the bottom left; each line
// is written from column 10.
constexpr auto art_1 = cp437("            ┌──JQ───────────────────────────────────┬");
constexpr auto art_2 = cp437("            │                                       │");
constexpr auto art_3 = cp437("         ┌──┴────────────────────────────────────┬══╡");
constexpr auto art_4 = cp437("         │                                       │  │");
constexpr auto art_5 = cp437("      ┌──┴────────────────────────────────────┬══╡  │");
constexpr auto art_6 = cp437("      │                                       │  │  │");
constexpr auto art_7 = cp437("   ┌──┴────────────────────────────────────┬══╡  │  │");
constexpr auto art_8 = cp437("   │                                       │  │  │  │");
constexpr auto art_9 = cp437("┌──┴────────────────────────────────────┬══╡  │  │   ");
constexpr auto art_10 = cp437("│                                       │  │  │  │  │");
constexpr auto art_11 = cp437("╞═══════════════════════════════════════╡  │  │  ├──┘");
constexpr auto art_12 = cp437("│                                       │  │  │  │");
constexpr auto art_13 = cp437("│                                       │  │  ├──┘");
constexpr auto art_14 = cp437("│                                       │  │  │");
constexpr auto art_15 = cp437("│                                       │  ├──┘");
constexpr auto art_16 = cp437("│                                       │  │");
constexpr auto art_17 = cp437("│                                       ├──┘");
constexpr auto art_18 = cp437("│                                       │");
constexpr auto art_19 = cp437("└───────────────────────────────────────┘ ");

constexpr std::array<std::string_view, 19> title_art = {
    art_1.view(),  art_2.view(),  art_3.view(),  art_4.view(),  art_5.view(),
    art_6.view(),  art_7.view(),  art_8.view(),  art_9.view(),  art_10.view(),
    art_11.view(), art_12.view(), art_13.view(), art_14.view(), art_15.view(),
    art_16.view(), art_17.view(), art_18.view(), art_19.view(),
};

constexpr std::array<std::string_view, 5> chapter_labels = {
    "            Chapter I                ",
    "            Chapter II               ",
    "            Chapter III              ",
    "            Chapter IV               ",
    "            Chapter V                ",
};

void put_glyph_text(Console& con, std::uint8_t glyph) {
    const char c = static_cast<char>(glyph);
    put_text(con, std::string_view(&c, 1));
}

void put_glyph_line(Console& con, std::uint8_t glyph) {
    const char c = static_cast<char>(glyph);
    put_line(con, std::string_view(&c, 1));
}

// A rule as one piece of text: four of them on every page.
constexpr std::array<char, frame_width> rule_text = [] {
    std::array<char, frame_width> text{};
    text.fill(static_cast<char>(double_horizontal));
    return text;
}();

void draw_rule(Console& con, int row) {
    locate(con, row, 1);
    put_text(con, std::string_view(rule_text.data(), rule_text.size()));
}

// The chapter shown on card k (1 rear to 5 front) of chapter c's title.
int card_chapter(int chapter, int card) { return ((chapter - 1) + (5 - card)) % 5 + 1; }

void draw_card_label(Console& con, int chapter, int card) {
    locate(con, card_label_row(card), card_label_column(card));
    put_line(con, chapter_label(card_chapter(chapter, card)));
}

}  // namespace

std::string_view chapter_label(int chapter) { return chapter_labels[static_cast<std::size_t>(chapter - 1)]; }

void show_title_screen(Console& con, int chapter, std::string_view subtitle, int subtitle_column) {
    clear_screen(con);
    for (std::string_view line : title_art) {
        tab_to(con, 10);
        put_line(con, line);
    }
    set_color(con, 0, 7);
    draw_card_label(con, chapter, 1);
    // The rear card's right edge: its corner over the art's last junction,
    // and the piece its ninth line leaves blank.
    set_color(con, 7, 0);
    locate(con, 1, 62);
    put_glyph_line(con, 191);
    locate(con, 9, 62);
    put_glyph_line(con, 179);
    set_color(con, 0, 7);
    for (int card = 2; card <= front_card; ++card) draw_card_label(con, chapter, card);
    locate(con, subtitle_row, subtitle_column);
    put_line(con, subtitle);
    set_color(con, 7, 0);
    draw_footer_box(con, false, false, start_message);
    set_color(con, 7, 0);
    read_key(con);
    clear_screen(con);
}

void draw_page_header(Console& con, int number) {
    clear_screen(con);
    draw_rule(con, 1);
    locate(con, 1, 33);
    PageLabel label;
    put_line(con, page_label(number, label));
}

std::string_view page_label(int number, PageLabel& buf) {
    std::size_t len = 0;
    for (char c : std::string_view(" PAGE ")) buf[len++] = c;
    len += format_decimal(number, buf.data() + len);
    buf[len++] = ' ';
    return {buf.data(), len};
}

void draw_footer_box(Console& con, bool with_rule, bool beep_first, std::string_view message) {
    if (with_rule) draw_rule(con, footer_rule_row);
    draw_rule(con, box_top_row);
    draw_rule(con, box_bottom_row);
    locate(con, message_row, 1);
    put_glyph_text(con, box_side);
    tab_to(con, frame_width);
    put_glyph_line(con, box_side);
    locate(con, box_top_row, 1);
    put_glyph_line(con, box_top_left);
    locate(con, box_top_row, frame_width);
    put_glyph_line(con, 187);
    locate(con, box_bottom_row, 1);
    put_glyph_line(con, box_bottom_left);
    locate(con, box_bottom_row, frame_width);
    put_glyph_line(con, 188);
    locate(con, message_row, message_column);
    if (beep_first) beep(con);
    put_line(con, message);
}

void end_page(Console& con, std::string_view prompt) {
    draw_footer_box(con, true, false, prompt);
    read_key(con);
    clear_screen(con);
}

void show_page(Console& con, const Page& page) {
    draw_page_header(con, page.number);
    if (page.heading) {
        locate(con, page.heading->row, page.heading->column);
        put_line(con, page.heading->text);
    } else if (page.body_row == 3) {
        locate(con, 3, 1);
    }
    for (const PageLine& line : page.lines) {
        if (line.tab_column > 0) tab_to(con, line.tab_column);
        for (const TextRun& run : line.run_list()) {
            if (run.emphasis) set_color(con, 1, 0);
            put_text(con, run.text);
            if (run.emphasis) set_color(con, 7, 0);
        }
        new_line(con);
    }
    end_page(con, page.prompt);
}
