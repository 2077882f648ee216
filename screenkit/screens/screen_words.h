// What the chapter screens say, as lines of plain text: a page from its
// table, or the screen a wait shows, read from the console model. Line
// glyphs (rules, boxes, the title's cards) are left out; text keeps its
// columns. One reading for the line-by-line console and the plain text, so
// that both say what the screen says.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console.h"
#include "page.h"

// Receives lines of code page 437 text, without line ends.
class LineSink {
public:
    virtual void line(std::string_view text) = 0;

protected:
    ~LineSink() = default;
};

// Room for one row read back, or a message with its spacing closed up.
using RowText = std::array<char, screen_cols>;

// ---- from the page tables ---------------------------------------------------

// The chapter's heading: its label ("Chapter IV") and its subtitle, each
// without the spaces around it.
void write_chapter_heading(LineSink& out, int chapter, std::string_view subtitle);
// A page as its screen reads: "PAGE 3", then its rows from row 2 down to
// the last with text, each without trailing spaces.
void write_page_text(LineSink& out, const Page& page);

// Pages one after another, each after a blank line; a page whose footer
// says more than which key to press ends with its words.
void write_pages_text(LineSink& out, std::span<const Page> pages);

// ---- from the model ---------------------------------------------------------

// The footer messages, as the box on rows 21 to 23 shows them.
enum class Footer : std::uint8_t { None, Start, Continue, Return, EndOfChapter, Retry, Other };

// Which message a page's prompt is.
Footer footer_for(std::string_view message);
// The footer the screen shows; None without the box.
Footer footer_shown(const ScreenModel& s);
// A footer that says more than which key to press: its words belong to
// the text (the end of a chapter, the retry notice).
constexpr bool footer_is_text(Footer f) { return f == Footer::EndOfChapter || f == Footer::Retry || f == Footer::Other; }

// A message as words: letter-spaced words closed up ("P L E A S E  T R Y"
// reads "PLEASE TRY"), the spaces between words and around it made one.
std::string_view message_words(std::string_view message, RowText& buf);
// The message in the footer box, as words.
std::string_view footer_words(const ScreenModel& s, RowText& buf);

// Row `row` from column `col`: line glyphs as blanks, trailing blanks dropped.
std::string_view row_from(const ScreenModel& s, int row, int col, RowText& buf);
// The title screen: the front card's label and the subtitle.
void write_title_screen(LineSink& out, const ScreenModel& s);
// The rows 1 to `last_row` of a page or the menu: the header's label
// ("PAGE 1") in place of the rule, then each row as row_from reads it, up
// to the last with text.
void write_screen_rows(LineSink& out, const ScreenModel& s, int last_row);
