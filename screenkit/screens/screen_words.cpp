// Pages and screens read as plain lines.
#include "screen_words.h"

#include <algorithm>

#include "chapter_screens.h"
#include "cp437.h"
#include "frame_geometry.h"
#include "prompts.h"

namespace {

// Spaces on both sides dropped.
std::string_view trimmed(std::string_view text) {
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    text.remove_suffix(text.size() - 1 - text.find_last_not_of(' '));
    text.remove_prefix(from);
    return text;
}

std::string_view right_trimmed(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Collects one row of a page built from its table: text placed at columns.
struct RowBuilder {
    RowText chars{};
    std::size_t len = 0;

    void place(int column, std::string_view text) {
        while (len + 1 < static_cast<std::size_t>(column) && len < chars.size()) chars[len++] = ' ';
        for (char c : text)
            if (len < chars.size()) chars[len++] = c;
    }
    std::string_view view() const { return right_trimmed({chars.data(), len}); }
};

// Writes the rows of a page kept back until a row with text follows, so
// that blank rows at the end are dropped.
struct RowWriter {
    LineSink& out;
    int blank_rows = 0;

    void row(std::string_view text) {
        if (text.empty()) {
            ++blank_rows;
            return;
        }
        for (; blank_rows > 0; --blank_rows) out.line({});
        out.line(text);
    }
};

bool is_letter_spaced(std::string_view word) {
    if (word.size() < 3) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] == ' ') != (i % 2 == 1)) return false;
    return true;
}

struct FooterMessage {
    std::string_view text;
    Footer footer;
};

constexpr std::array<FooterMessage, 5> footer_messages = {{
    {start_message, Footer::Start},
    {continue_prompt, Footer::Continue},
    {return_prompt, Footer::Return},
    {end_of_chapter_prompt, Footer::EndOfChapter},
    {retry_message, Footer::Retry},
}};

bool box_shown(const ScreenModel& s) {
    return s.at(box_top_row, 1).glyph == box_top_left && s.at(message_row, 1).glyph == box_side &&
           s.at(box_bottom_row, 1).glyph == box_bottom_left;
}

// The box's inside from the message's column: the message and the blanks after it.
std::string_view box_message(const ScreenModel& s, RowText& buf) {
    std::size_t len = 0;
    for (int col = message_column; col < frame_width; ++col) buf[len++] = static_cast<char>(s.at(message_row, col).glyph);
    return right_trimmed({buf.data(), len});
}

}  // namespace

void write_chapter_heading(LineSink& out, int chapter, std::string_view subtitle) {
    out.line(trimmed(chapter_label(chapter)));
    out.line(trimmed(subtitle));
}

void write_page_text(LineSink& out, const Page& page) {
    PageLabel label;
    out.line(trimmed(page_label(page.number, label)));
    RowWriter rows{out};
    int row = header_row + 1;
    const int first = page.heading ? page.heading->row : page.body_row;
    for (; row < first; ++row) rows.row({});
    if (page.heading) {
        RowBuilder b;
        b.place(page.heading->column, page.heading->text);
        rows.row(b.view());
    }
    for (const PageLine& line : page.lines) {
        RowBuilder b;
        b.place(line.tab_column > 0 ? line.tab_column : 1, line.text());
        rows.row(b.view());
    }
}

void write_pages_text(LineSink& out, std::span<const Page> pages) {
    for (const Page& page : pages) {
        out.line({});
        write_page_text(out, page);
        if (footer_is_text(footer_for(page.prompt))) {
            RowText words;
            out.line({});
            out.line(message_words(page.prompt, words));
        }
    }
}

Footer footer_for(std::string_view message) {
    for (const FooterMessage& m : footer_messages)
        if (m.text == message) return m.footer;
    return Footer::Other;
}

Footer footer_shown(const ScreenModel& s) {
    if (!box_shown(s)) return Footer::None;
    RowText buf;
    const std::string_view shown = box_message(s, buf);
    for (const FooterMessage& m : footer_messages)
        if (right_trimmed(m.text) == shown) return m.footer;
    return Footer::Other;
}

std::string_view message_words(std::string_view message, RowText& buf) {
    std::size_t len = 0;
    message = trimmed(message);
    while (!message.empty() && len < buf.size()) {
        // A word runs to the next gap of two spaces or more.
        const std::size_t gap = message.find("  ");
        std::string_view word = message.substr(0, gap);
        if (gap == std::string_view::npos) {
            message = {};
        } else {
            message.remove_prefix(gap);
            message = trimmed(message);
        }
        const bool spaced = is_letter_spaced(word);
        if (len > 0) buf[len++] = ' ';
        for (std::size_t i = 0; i < word.size() && len < buf.size(); i += spaced ? 2 : 1) buf[len++] = word[i];
    }
    return {buf.data(), std::min(len, buf.size())};
}

std::string_view footer_words(const ScreenModel& s, RowText& buf) {
    RowText shown;
    return message_words(box_message(s, shown), buf);
}

std::string_view row_from(const ScreenModel& s, int row, int col, RowText& buf) {
    std::size_t len = 0;
    for (int c = std::max(col, 1); c <= screen_cols; ++c) {
        const std::uint8_t g = s.at(row, c).glyph;
        buf[len++] = is_blank(Cell{g, normal_attr}) || vt100_line_char(g) != 0 ? ' ' : static_cast<char>(g);
    }
    return right_trimmed({buf.data(), len});
}

void write_title_screen(LineSink& out, const ScreenModel& s) {
    RowText buf;
    out.line(trimmed(row_from(s, card_label_row(front_card), 1, buf)));
    out.line(trimmed(row_from(s, subtitle_row, 1, buf)));
}

void write_screen_rows(LineSink& out, const ScreenModel& s, int last_row) {
    RowText buf;
    out.line(trimmed(row_from(s, header_row, 1, buf)));
    RowWriter rows{out};
    for (int row = header_row + 1; row <= std::min(last_row, screen_rows); ++row) rows.row(row_from(s, row, 1, buf));
}
