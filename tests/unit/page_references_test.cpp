// No page sends the reader to another page by its number: every key turns
// forward, so a page behind cannot be seen again, and one ahead is found by
// reading on.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "page_text.h"
#include "summary_pages.h"
#include "treatment_menu.h"

namespace {

const std::regex page_number(R"(\bpages?\s+\d+)", std::regex::icase);

void expect_no_page_number(const std::string& list, const Page& page) {
    const std::string text = page_text(page);
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, page_number))
        << list << " page " << page.number << " refers to \"" << found.str() << '"';
}

TEST(PageReferences, NoPageNamesAnotherPageByNumber) {
    for (const TreatmentSection& section : treatment_sections)
        for (const Page& page : section.pages)
            expect_no_page_number("remedies section " + std::string(section.code), page);
    for (const Page& page : summary_pages) expect_no_page_number("recap", page);
}

}  // namespace
