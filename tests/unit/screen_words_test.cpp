// The chapter read as plain lines: the plain text of every page from its
// table against its golden screen, the line console's reading of the same
// screens, and the pieces both build on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include <map>
#include <string>
#include <vector>

#include "golden_screen.h"
#include "line_keys.h"
#include "text_out.h"
#include "presentation.h"
#include "prompts.h"
#include "summary.h"
#include "summary_pages.h"
#include "treatment_menu.h"
#include "wait_words.h"

namespace {

struct Collected final : LineSink {
    std::vector<std::string> lines;
    void line(std::string_view text) override { lines.emplace_back(text); }
};

// A golden row as plain text: the box-drawing characters (U+2500 to
// U+257F, three UTF-8 bytes from E2 94 80) as blanks, trailing blanks dropped.
std::string plain_golden_row(const std::string& row) {
    std::string out;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto b = static_cast<unsigned char>(row[i]);
        if (b == 0xE2 && i + 2 < row.size() && (static_cast<unsigned char>(row[i + 1]) & 0xFE) == 0x94) {
            out += ' ';
            i += 2;
        } else {
            out += row[i];
        }
    }
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// The golden screen's header label and rows 2 to 19, as a page's plain text reads.
std::vector<std::string> golden_page_lines(const std::string& name) {
    GoldenScreen g;
    std::string error;
    EXPECT_TRUE(read_golden(name, g, error)) << error;
    std::vector<std::string> lines;
    if (g.rows.size() < 19) return lines;
    std::string label = plain_golden_row(g.rows[0]);
    label.erase(0, label.find_first_not_of(' '));
    lines.push_back(label);
    for (int row = 2; row <= 19; ++row) lines.push_back(plain_golden_row(g.rows[static_cast<std::size_t>(row - 1)]));
    while (lines.back().empty()) lines.pop_back();
    return lines;
}

// Every page of both programs, by the name of its golden file.
std::vector<std::pair<std::string, const Page*>> every_page() {
    std::vector<std::pair<std::string, const Page*>> pages;
    const auto two = [](std::size_t k) { return std::string(k < 10 ? "0" : "") + std::to_string(k); };
    for (const TreatmentSection& section : treatment_sections)
        for (std::size_t k = 0; k < section.pages.size(); ++k)
            pages.emplace_back("remedies_section" + std::string(section.code) + "_page" + two(k + 1),
                               &section.pages[k]);
    for (std::size_t k = 0; k < summary_pages.size(); ++k)
        pages.emplace_back("recap_page" + two(k + 1), &summary_pages[k]);
    return pages;
}

TEST(PlainText, EveryPageReadsAsItsGoldenScreen) {
    // The page text is ASCII: its code page 437 bytes are its UTF-8.
    const auto pages = every_page();
    ASSERT_EQ(pages.size(), 34u);
    for (const auto& [name, page] : pages) {
        Collected text;
        write_page_text(text, *page);
        EXPECT_EQ(text.lines, golden_page_lines(name)) << name;
    }
}

TEST(LineConsole, ReadsEveryPageScreenAsThePlainText) {
    std::vector<std::string> seen;
    const ScreenModel none{};
    for (const auto& [name, screen] : golden_tour_screens()) {
        for (const auto& [page_name, page] : every_page()) {
            if (page_name != name) continue;
            Collected plain;
            write_page_text(plain, *page);
            plain.lines.insert(plain.lines.begin(), "");  // the line before a new screen
            plain.lines.emplace_back("");
            if (footer_is_text(footer_for(page->prompt))) {
                RowText words;
                plain.lines.emplace_back(message_words(page->prompt, words));
                plain.lines.emplace_back("");
            }
            Collected said;
            RowText prompt_buf;
            const std::string_view prompt = say_wait(said, screen, none, prompt_buf);
            EXPECT_EQ(said.lines, plain.lines) << name;
            const std::map<std::string_view, std::string_view> enter_prompts = {
                {continue_prompt, "Press Enter to continue"},
                {return_prompt, "Press Enter to return to the menu"},
                {end_of_chapter_prompt, "Press Enter to end"},
            };
            EXPECT_EQ(prompt, enter_prompts.at(page->prompt)) << name;
            seen.push_back(name);
        }
    }
    EXPECT_EQ(seen.size(), 34u);
}

TEST(LineConsole, TitleMenuNoticeAndBreak) {
    std::map<std::string, ScreenModel> screens;
    for (auto& [name, screen] : golden_tour_screens()) screens[name] = screen;
    const ScreenModel none{};
    RowText prompt_buf;
    {
        Collected said;
        EXPECT_EQ(say_wait(said, screens.at("remedies_title"), none, prompt_buf), "Press Enter to start");
        EXPECT_EQ(said.lines, (std::vector<std::string>{"Chapter IV", "TREATMENT MENU II", ""}));
        Collected heading;
        write_chapter_heading(heading, remedies_chapter, remedies_subtitle);
        said.lines.pop_back();
        EXPECT_EQ(said.lines, heading.lines) << "the title reads as the plain text's heading";
    }
    {
        Collected said;
        EXPECT_EQ(say_wait(said, screens.at("recap_title"), none, prompt_buf), "Press Enter to start");
        EXPECT_EQ(said.lines, (std::vector<std::string>{"Chapter V", "SUMMARY", ""}));
    }
    {
        // The menu as its list, the prompt left open for the entry.
        Collected said;
        EXPECT_EQ(say_wait(said, screens.at("remedies_menu"), none, prompt_buf), menu_prompt);
        ASSERT_EQ(said.lines.size(), 16u);
        EXPECT_EQ(said.lines[1], "PAGE 1");
        EXPECT_EQ(said.lines[3], "                             TREATMENT MENU II");
        EXPECT_EQ(said.lines[5], " (1)  HYPNOSIS");
        EXPECT_EQ(said.lines[11], " (Q)  QUIT MENU");
        EXPECT_EQ(said.lines[15], "or Q to quit menu.");
    }
    {
        // A wrong entry: only the notice, in words, over the menu already written.
        Collected said;
        EXPECT_EQ(say_wait(said, screens.at("remedies_notice"), screens.at("remedies_menu"), prompt_buf),
                  "Press Enter to continue");
        EXPECT_EQ(said.lines, (std::vector<std::string>{"PLEASE TRY AGAIN"}));
    }
    {
        // The break: what was written after the entry, from where it starts.
        ScreenModel before = screens.at("remedies_menu");
        ScreenModel now = before;
        Console con{now, nullptr};
        put_line(con, "*Break*");
        put_line(con, "Hit any key to return to system");
        con.screen.cursor_visible = false;
        Collected said;
        EXPECT_EQ(say_wait(said, con.screen, before, prompt_buf), "");
        EXPECT_EQ(said.lines, (std::vector<std::string>{"*Break*", "Hit any key to return to system"}));
        Collected nothing;
        say_changes(nothing, con.screen, con.screen);
        EXPECT_TRUE(nothing.lines.empty());
        // recap's last clear says nothing either.
        clear_screen(con);
        say_changes(nothing, con.screen, before);
        EXPECT_TRUE(nothing.lines.empty());
    }
}

TEST(LineConsole, MessagesAsWords) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {start_message, "PRESS ANY KEY TO START PROGRAM"},
        {retry_message, "PLEASE TRY AGAIN"},
        {continue_prompt, continue_prompt},
        {end_of_chapter_prompt, end_of_chapter_prompt},
        {"  A  B C  ", "A BC"},  // one letter is a word; "B C" is spaced
        {"", ""},
    };
    for (const auto& [message, words] : cases) {
        RowText buf;
        EXPECT_EQ(message_words(message, buf), words) << message;
    }
}

TEST(LineConsole, LinesAsKeys) {
    const auto keys = [](std::string_view line, bool utf8) {
        LineKeys k;
        line_to_keys(line, utf8, k);
        return std::vector<Key>(k.keys.begin(), k.keys.begin() + static_cast<std::ptrdiff_t>(k.count));
    };
    const Key enter = plain_key(KeyCode::Enter);
    EXPECT_EQ(keys("", true), (std::vector<Key>{enter}));
    EXPECT_EQ(keys("1", true), (std::vector<Key>{text_key('1'), enter}));
    EXPECT_EQ(keys("a\tb", true), (std::vector<Key>{text_key('a'), plain_key(KeyCode::Tab), text_key('b'), enter}));
    // Control bytes are the terminal's business, not text; so is a broken sequence.
    EXPECT_EQ(keys("\x1b" "q\r\x7f", true), (std::vector<Key>{text_key('q'), enter}));
    EXPECT_EQ(keys("\xc3\xa9\xff", true), (std::vector<Key>{text_key(U'\u00e9'), enter}));
    EXPECT_EQ(keys("\xc3", true), (std::vector<Key>{enter}));
    // In the C locale's single-byte conversion only ASCII decodes.
    EXPECT_EQ(keys("Q\xe9", false), (std::vector<Key>{text_key('Q'), enter}));
    const std::vector<Key> long_line = keys(std::string(400, 'x'), true);
    EXPECT_EQ(long_line.size(), static_cast<std::size_t>(max_entry_length) + 1);
    EXPECT_EQ(long_line.back(), enter);
}

// Code page 437 in the locale's character set: é (130) as UTF-8, or as
// '?' where the locale has no such character; a line glyph (205) as a
// blank in either.
TEST(TextOut, GlyphsInTheLocalesCharacterSet) {
    const std::pair<const char*, std::string> cases[] = {
        {"C.UTF-8", "caf\xc3\xa9   x\n"},
        {"C", "caf?   x\n"},
    };
    for (const auto& [locale, bytes] : cases) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        setenv("LC_ALL", locale, 1);
        TextOut out;
        out.start(fds[1]);
        out.line("caf\x82 \xcd x");
        EXPECT_TRUE(out.flush());
        close(fds[1]);
        char buf[64];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        close(fds[0]);
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), bytes) << locale;
    }
    unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, "C");
}

TEST(Presentation, ChosenFromWhatTheStartFound) {
    const std::pair<StartProblem, Presentation> cases[] = {
        {StartProblem::None, Presentation::FullScreen},
        {StartProblem::OutputNotTerminal, Presentation::PlainText},
        {StartProblem::NoTerminalType, Presentation::Lines},
        {StartProblem::CursorNotAddressable, Presentation::Lines},
        {StartProblem::InputClosed, Presentation::Refused},
        {StartProblem::OutputClosed, Presentation::Refused},
    };
    for (const auto& [problem, presentation] : cases)
        EXPECT_EQ(presentation_for(problem), presentation) << start_problem_text(problem);
}

}  // namespace
