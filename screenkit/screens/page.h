// One constant text page and its parts, as the page catalogues write them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "prompts.h"

// A piece of a body line; `emphasis` draws it in blue on black.
struct TextRun {
    std::string_view text;
    bool emphasis = false;
};

// A line's runs in order, worked out from the line: at most three.
struct RunList {
    std::array<TextRun, 3> runs{};
    std::size_t count = 0;

    constexpr const TextRun* begin() const { return runs.data(); }
    constexpr const TextRun* end() const { return runs.data() + count; }
    constexpr std::size_t size() const { return count; }
    constexpr const TextRun& operator[](std::size_t i) const { return runs[i]; }
};

// One row of body text: optional start column, its text, and at most one
// emphasised part of it. A line without text is a blank row. Sixteen bytes
// and one pointer, so that the tables the program relocates as it starts
// are a few pages of memory, not a dozen.
struct PageLine {
    const char* chars = nullptr;
    std::uint8_t length = 0;
    std::uint8_t tab_column = 0;     // 0: text begins in column 1
    std::uint8_t emphasis_from = 0;  // the emphasised part: [from, to); none where equal
    std::uint8_t emphasis_to = 0;

    constexpr std::string_view text() const { return {chars, length}; }

    // Plain text, the emphasised part, plain text: the pieces that are not empty.
    constexpr RunList run_list() const {
        RunList list;
        const std::string_view all = text();
        const auto add = [&](std::size_t from, std::size_t to, bool emphasis) {
            if (to > from) list.runs[list.count++] = TextRun{std::string_view(all.data() + from, to - from), emphasis};
        };
        if (emphasis_from == emphasis_to) {
            add(0, all.size(), false);
        } else {
            add(0, emphasis_from, false);
            add(emphasis_from, emphasis_to, true);
            add(emphasis_to, all.size(), false);
        }
        return list;
    }
};

struct Heading {
    std::string_view text;
    int row = 3;
    int column = 1;
};

struct Page {
    int number = 1;
    std::optional<Heading> heading;
    int body_row = 3;  // used without a heading: 3 positions at (3, 1), 2 follows the header
    std::span<const PageLine> lines;
    std::string_view prompt;
};

// The widest a body line may reach: column 71, one past the frame.
inline constexpr int body_width = 71;

// Builders that keep the page tables readable. They run at compile time, and
// a line they cannot build as written (too wide for the body, a tab column
// outside it, an emphasised part not in its line) stops the build, as cp437()
// does for a character it cannot map.
consteval PageLine blank_line() { return PageLine{}; }

// Never defined: reached only at compile time, where a call to a function
// that is not constexpr stops the build with its name in the message.
void tab_column_outside_the_body();
void line_wider_than_the_body();
void emphasised_part_not_in_its_line();

consteval PageLine tabbed_line(int tab_column, std::string_view text) {
    if (tab_column < 0 || tab_column > body_width) tab_column_outside_the_body();
    const int first = tab_column == 0 ? 1 : tab_column;
    if (first - 1 + static_cast<int>(text.size()) > body_width) line_wider_than_the_body();
    PageLine line;
    line.chars = text.data();
    line.length = static_cast<std::uint8_t>(text.size());
    line.tab_column = static_cast<std::uint8_t>(tab_column);
    return line;
}

consteval PageLine text_line(std::string_view text) { return tabbed_line(0, text); }

// `text` with its first `part` emphasised.
consteval PageLine emphasis_line(std::string_view text, std::string_view part) {
    PageLine line = text_line(text);
    const std::size_t at = text.find(part);
    if (part.empty() || at == std::string_view::npos) emphasised_part_not_in_its_line();
    line.emphasis_from = static_cast<std::uint8_t>(at);
    line.emphasis_to = static_cast<std::uint8_t>(at + part.size());
    return line;
}

// A page as its section lists it, before the section numbers it.
struct PageBody {
    std::optional<Heading> heading;
    int body_row = 3;
    std::span<const PageLine> lines;
};

constexpr PageBody body(std::span<const PageLine> lines) { return PageBody{std::nullopt, 3, lines}; }

// The one page whose body follows the header directly, on row 2.
constexpr PageBody body_under_header(std::span<const PageLine> lines) {
    return PageBody{std::nullopt, 2, lines};
}

constexpr PageBody headed(Heading heading, std::span<const PageLine> lines) {
    return PageBody{heading, 3, lines};
}

// A section's pages numbered from 1 in order, each with the continue prompt
// but the last, which gets `last_prompt`.
template <std::size_t N>
consteval std::array<Page, N> numbered_pages(const PageBody (&bodies)[N], std::string_view last_prompt) {
    std::array<Page, N> pages{};
    for (std::size_t i = 0; i < N; ++i) {
        pages[i] = Page{static_cast<int>(i) + 1, bodies[i].heading, bodies[i].body_row, bodies[i].lines,
                        i + 1 < N ? continue_prompt : last_prompt};
    }
    return pages;
}
