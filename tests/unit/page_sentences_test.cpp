// A page turn never cuts a sentence: the reader cannot page back, so the last
// text row of every page of both programs ends a sentence. The one exception
// is a page that ends on a row of a list of names.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "page.h"
#include "summary_pages.h"
#include "treatment_menu.h"

namespace {

// The pages whose last text row is a row of a list, by list and page number.
struct ListPage {
    std::string_view list;
    int number;
};
constexpr ListPage list_pages[] = {
    {"remedies section 4", 15},  // the fruit list runs to the last row
};

bool ends_on_a_list(std::string_view list, int number) {
    for (const ListPage& page : list_pages)
        if (page.list == list && page.number == number) return true;
    return false;
}

// The text of a page's last line that holds any, without trailing spaces.
std::string last_text(const Page& page) {
    for (auto line = page.lines.rbegin(); line != page.lines.rend(); ++line) {
        std::string text;
        for (const TextRun& run : line->run_list()) text += run.text;
        text.erase(text.find_last_not_of(' ') + 1);
        if (!text.empty()) return text;
    }
    return {};
}

// A sentence ends in a full stop, a question mark or an exclamation mark,
// which a closing quote or parenthesis may follow.
bool ends_a_sentence(std::string text) {
    while (!text.empty() && (text.back() == '"' || text.back() == ')')) text.pop_back();
    return !text.empty() && std::string_view(".?!").find(text.back()) != std::string_view::npos;
}

void expect_pages_end_sentences(std::string_view list, std::span<const Page> pages) {
    for (const Page& page : pages) {
        const std::string text = last_text(page);
        if (ends_on_a_list(list, page.number)) {
            EXPECT_FALSE(ends_a_sentence(text)) << list << " page " << page.number
                                                << " is listed as ending on a list row: " << text;
            continue;
        }
        EXPECT_TRUE(ends_a_sentence(text)) << list << " page " << page.number << " ends mid-sentence: " << text;
    }
}

TEST(PageSentences, EveryPageEndsASentenceButThoseEndingOnAList) {
    for (const TreatmentSection& section : treatment_sections)
        expect_pages_end_sentences("remedies section " + std::string(section.code), section.pages);
    expect_pages_end_sentences("recap", summary_pages);
}

}  // namespace
