// One constant text page and its parts, as the page catalogues write them.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

// A piece of a body line; `emphasis` draws it in blue on black.
struct TextRun {
    std::string_view text;
    bool emphasis = false;
};

// One row of body text: optional start column and up to three runs.
// A line without runs is a blank row.
struct PageLine {
    int tab_column = 0;  // 0: text begins in column 1
    std::array<TextRun, 3> runs{};
    int run_count = 0;

    constexpr std::span<const TextRun> run_list() const {
        return {runs.data(), static_cast<std::size_t>(run_count)};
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

// Builders that keep the page tables readable.
constexpr PageLine blank_line() { return PageLine{}; }

constexpr PageLine text_line(std::string_view text) {
    PageLine line;
    line.runs[0] = TextRun{text, false};
    line.run_count = 1;
    return line;
}

constexpr PageLine tabbed_line(int tab_column, std::string_view text) {
    PageLine line = text_line(text);
    line.tab_column = tab_column;
    return line;
}

constexpr PageLine runs_line(TextRun a, TextRun b, TextRun c) {
    PageLine line;
    line.runs = {a, b, c};
    line.run_count = 3;
    return line;
}
