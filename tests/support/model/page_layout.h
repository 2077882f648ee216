// The layout every catalogue page shares: a page's row in a catalogue table,
// the page drawn on the model as its section shows it, and the checks of its
// screen and its record against that row. Each check reports all it finds,
// naming the page, the row and what stands there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "chapter_screens.h"
#include "console.h"
#include "page.h"
#include "prompts.h"
#include "screen_text.h"
#include "scripted_io.h"

inline constexpr std::uint8_t double_horizontal = 205;

// What a page's catalogue row fixes beyond its golden screen: the heading,
// where the body starts, the widest column and the prompt. The rows each
// line lands on are in the golden screens (tests/data/screens).
struct CataloguePage {
    int number;
    const char* heading;  // nullptr: none
    int heading_row;
    int heading_col;
    int body_row;  // without a heading: 3 positioned, 2 straight after the header
    int widest;    // column of the last glyph of the longest body row
    std::string_view prompt;
};

inline void PrintTo(const CataloguePage& page, std::ostream* os) { *os << "page " << page.number; }

// The screen of page `number` of a list while it waits for its key, drawn
// after the pages before it in the same console, as the section runner shows
// them; what an earlier page leaves behind shows up here.
inline ScreenModel drawn_page(std::span<const Page> pages, int number) {
    ScriptedConsole sc(std::vector<Key>(static_cast<std::size_t>(number), text_key(' ')));
    for (int k = 1; k <= number; ++k) show_page(sc.con, pages[static_cast<std::size_t>(k - 1)]);
    return sc.io.waits.at(static_cast<std::size_t>(number - 1));
}

inline std::string repeated(std::uint8_t glyph, int n) {
    return std::string(static_cast<std::size_t>(n), static_cast<char>(glyph));
}

// One row of a box: a corner glyph, n fill glyphs, another corner. Built by
// appending, since GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
// prefixed to a temporary string.
inline std::string box_row(std::uint8_t left, std::uint8_t fill, int n, std::uint8_t right) {
    std::string row(1, static_cast<char>(left));
    row.append(static_cast<std::size_t>(n), static_cast<char>(fill));
    row += static_cast<char>(right);
    return row;
}

// Row text for a failure message: the frame's glyphs as ASCII, other bytes
// outside printable ASCII in hex.
inline std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto glyph = static_cast<std::uint8_t>(c);
        switch (glyph) {
            case 205:
                out += '=';
                break;
            case 186:
                out += '|';
                break;
            case 201:
            case 187:
            case 200:
            case 188:
                out += '+';
                break;
            default:
                if (glyph >= 32 && glyph <= 126) {
                    out += c;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", glyph);
                    out += hex;
                }
        }
    }
    return '"' + out + '"';
}

// Collects the faults of one check, each on its own line after the page's name.
class PageFaults {
public:
    explicit PageFaults(int number) : number_(number) {}

    std::ostream& add() {
        ++count_;
        return text_ << "\n  page " << number_ << ": ";
    }
    std::ostream& add_row(int row) { return add() << "row " << row << ": "; }
    void expect_row(const ScreenModel& s, int row, const std::string& want) {
        const std::string got = row_text(s, row);
        std::string padded = want;
        padded.resize(static_cast<std::size_t>(screen_cols), ' ');
        if (got != padded) add_row(row) << shown(got) << ", want " << shown(padded);
    }
    ::testing::AssertionResult result() const {
        if (count_ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << text_.str();
    }

private:
    int number_;
    int count_ = 0;
    std::ostringstream text_;
};

// Row 1: the 70-column double rule with " PAGE n " written over it from
// column 33 (a two-digit label ends in column 42), nothing after it.
inline ::testing::AssertionResult header_has_label(const ScreenModel& s, int number) {
    PageFaults faults(number);
    const std::string label = " PAGE " + std::to_string(number) + " ";
    const int after = 70 - 32 - static_cast<int>(label.size());
    faults.expect_row(s, 1, repeated(double_horizontal, 32) + label + repeated(double_horizontal, after));
    return faults.result();
}

// Rows 20 to 23: the rule and the box holding the prompt from row 22 column
// 5, nothing right of column 70; rows 24 and 25 blank; the cursor below the box.
inline ::testing::AssertionResult footer_has_prompt(const ScreenModel& s, int number,
                                                    std::string_view prompt) {
    PageFaults faults(number);
    faults.expect_row(s, 20, repeated(double_horizontal, 70));
    faults.expect_row(s, 21, box_row(0xC9, double_horizontal, 68, 0xBB));
    std::string message(prompt);
    message.resize(65, ' ');
    faults.expect_row(s, 22, "\xBA   " + message + "\xBA");
    faults.expect_row(s, 23, box_row(0xC8, double_horizontal, 68, 0xBC));
    faults.expect_row(s, 24, "");
    faults.expect_row(s, 25, "");
    if (s.row != 23 || s.col != 1) {
        faults.add() << "cursor at row " << s.row << " col " << s.col << ", want 23, 1";
    }
    return faults.result();
}

// The row a page's first body line lands on.
inline int first_body_row(const Page& page) { return page.heading ? page.heading->row + 1 : page.body_row; }

// The row a page's last body line lands on.
inline int last_body_row(const Page& page) {
    return first_body_row(page) + static_cast<int>(page.lines.size()) - 1;
}

// Rows 2 to 19: the heading alone on its row at its column; body text on
// exactly the rows of the record's lines with text, nothing on the others;
// the widest body row ends in the stated column; printable ASCII only.
inline ::testing::AssertionResult body_on_catalogue_rows(const ScreenModel& s, const Page& page,
                                                         const CataloguePage& want) {
    PageFaults faults(want.number);
    int widest = 0;
    for (int row = 2; row <= 19; ++row) {
        const std::string text = row_text(s, row);
        const auto bad = std::find_if(text.begin(), text.end(), [](char c) { return c < 32 || c > 126; });
        if (bad != text.end()) {
            faults.add_row(row) << "col " << (bad - text.begin()) + 1
                                << " is not printable ASCII: " << shown(text);
        }
        if (want.heading && row == want.heading_row) {
            faults.expect_row(
                s, row, std::string(static_cast<std::size_t>(want.heading_col - 1), ' ') + want.heading);
            continue;
        }
        const int line = row - first_body_row(page);
        const bool text_wanted = line >= 0 && line < static_cast<int>(page.lines.size()) &&
                                 page.lines[static_cast<std::size_t>(line)].run_list().size() > 0;
        const bool has_text = last_column(s, row) > 0;
        if (has_text != text_wanted) {
            if (text_wanted) {
                faults.add_row(row) << "blank, want text";
            } else {
                faults.add_row(row) << "want blank, holds " << shown(row_trimmed(s, row));
            }
        }
        widest = std::max(widest, last_column(s, row));
    }
    if (widest != want.widest) {
        faults.add() << "widest row ends in column " << widest << ", want " << want.widest;
    }
    return faults.result();
}

// Every cell in normal colours, grey on black.
inline ::testing::AssertionResult in_normal_colours(const ScreenModel& s, int number) {
    PageFaults faults(number);
    for (int row = 1; row <= screen_rows; ++row) {
        int first = 0;
        int count = 0;
        for (int col = 1; col <= screen_cols; ++col) {
            if (s.at(row, col).attr == normal_attr) continue;
            if (count++ == 0) first = col;
        }
        if (count > 0) {
            faults.add_row(row) << count << " cell(s) not in normal colours, the first in col " << first
                                << " with attribute " << int{s.at(row, first).attr};
        }
    }
    return faults.result();
}

// The record: its number, prompt and heading, or without one its body row.
inline ::testing::AssertionResult record_fields_as_catalogued(const Page& page, const CataloguePage& want) {
    PageFaults faults(want.number);
    if (page.number != want.number) faults.add() << "numbered " << page.number;
    if (page.prompt != want.prompt) {
        faults.add() << "prompt \"" << page.prompt << "\", want \"" << want.prompt << '"';
    }
    if (page.heading.has_value() != (want.heading != nullptr)) {
        faults.add() << (want.heading ? "no heading, want one" : "a heading, want none");
    } else if (page.heading) {
        if (page.heading->text != want.heading || page.heading->row != want.heading_row ||
            page.heading->column != want.heading_col) {
            faults.add() << "heading \"" << page.heading->text << "\" at row " << page.heading->row << " col "
                         << page.heading->column << ", want \"" << want.heading << "\" at row "
                         << want.heading_row << " col " << want.heading_col;
        }
    } else if (page.body_row != want.body_row) {
        faults.add() << "body row " << page.body_row << ", want " << want.body_row;
    }
    return faults.result();
}

// The body's lines within the page: a line may reach row 20 only if it is
// empty (the footer rule covers it), and none goes further.
inline ::testing::AssertionResult lines_within_the_page(const Page& page) {
    PageFaults faults(page.number);
    const int first_row = first_body_row(page);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const int row = first_row + static_cast<int>(i);
        if (page.lines[i].run_list().size() != 0 && row >= 20) faults.add_row(row) << "a line with text under the footer";
    }
    if (last_body_row(page) > 20) faults.add() << "lines run on past row 20";
    return faults.result();
}

// Every run of text is non-empty (an empty row has no runs) and printable ASCII.
inline ::testing::AssertionResult runs_are_printable_text(const Page& page) {
    PageFaults faults(page.number);
    const int first_row = first_body_row(page);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        for (const TextRun& run : page.lines[i].run_list()) {
            const int row = first_row + static_cast<int>(i);
            if (run.text.empty()) faults.add_row(row) << "an empty run";
            if (std::any_of(run.text.begin(), run.text.end(), [](char c) { return c < 32 || c > 126; })) {
                faults.add_row(row) << "not printable ASCII: " << shown(run.text);
            }
        }
    }
    return faults.result();
}

inline ::testing::AssertionResult no_run_emphasised(const Page& page) {
    PageFaults faults(page.number);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        for (const TextRun& run : page.lines[i].run_list()) {
            if (run.emphasis) {
                faults.add_row(first_body_row(page) + static_cast<int>(i))
                    << "emphasised " << shown(run.text);
            }
        }
    }
    return faults.result();
}

inline ::testing::AssertionResult no_line_tabbed(const Page& page) {
    PageFaults faults(page.number);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        if (page.lines[i].tab_column != 0) {
            faults.add_row(first_body_row(page) + static_cast<int>(i))
                << "tabbed to column " << int{page.lines[i].tab_column};
        }
    }
    return faults.result();
}

// A list's pages are numbered from 1 in order; all but the last carry the
// continue prompt, the last `last_prompt`.
inline ::testing::AssertionResult numbered_in_order(std::span<const Page> pages,
                                                    std::string_view last_prompt) {
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string_view prompt = i + 1 < pages.size() ? continue_prompt : last_prompt;
        if (pages[i].number != number || pages[i].prompt != prompt) {
            if (result) result = ::testing::AssertionFailure();
            result << "\n  page " << number << " of " << pages.size() << ": numbered " << pages[i].number
                   << " with \"" << pages[i].prompt << "\", want \"" << prompt << '"';
        }
    }
    return result;
}

// The faults of all the results together; success if there are none.
inline ::testing::AssertionResult all_hold(std::initializer_list<::testing::AssertionResult> results) {
    ::testing::AssertionResult combined = ::testing::AssertionSuccess();
    for (const ::testing::AssertionResult& result : results) {
        if (result) continue;
        if (combined) combined = ::testing::AssertionFailure();
        combined << result.message();
    }
    return combined;
}

// All the checks of a page's screen at its key wait against its record and
// its catalogue row.
inline ::testing::AssertionResult screen_as_catalogued(const ScreenModel& s, const Page& page,
                                                       const CataloguePage& want) {
    return all_hold({header_has_label(s, want.number), footer_has_prompt(s, want.number, want.prompt),
                     body_on_catalogue_rows(s, page, want)});
}

// All the checks of a page's record against its catalogue row.
inline ::testing::AssertionResult record_as_catalogued(const Page& page, const CataloguePage& want) {
    return all_hold({record_fields_as_catalogued(page, want), lines_within_the_page(page),
                     runs_are_printable_text(page)});
}
