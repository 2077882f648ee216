// The catalogue of every page list of both programs in one table: each list's
// length and numbering, and each page drawn on the model after the pages
// before it and checked at its key wait against its catalogue row (heading,
// body rows, widest column, prompt, frame). The lines that are more than
// plain text are checked in each section's own test.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>

#include "page_layout.h"
#include "prompts.h"
#include "section_pages.h"
#include "summary_pages.h"

namespace {

struct PageList {
    const char* name;
    const std::span<const Page>& pages;
    std::size_t count;
    std::string_view last_prompt;
};

const PageList hypnosis{"Hypnosis", hypnosis_pages, 4, return_prompt};
const PageList indirect{"IndirectHypnotic", indirect_hypnotic_pages, 2, return_prompt};
const PageList kai_men{"KaiMen", kai_men_pages, 1, return_prompt};
const PageList standard_medical{"StandardMedical", standard_medical_pages, 19, return_prompt};
const PageList vitamins{"Vitamins", vitamin_pages, 4, return_prompt};
const PageList summary{"Summary", summary_pages, 4, end_of_chapter_prompt};

TEST(PageCatalogue, EveryListHasItsPagesNumberedInOrderWithItsLastPrompt) {
    for (const PageList* list : {&hypnosis, &indirect, &kai_men, &standard_medical, &vitamins, &summary}) {
        ASSERT_EQ(list->pages.size(), list->count) << list->name;
        EXPECT_TRUE(numbered_in_order(list->pages, list->last_prompt)) << list->name;
    }
}

struct CatalogueRow {
    const PageList* list;
    CataloguePage page;
};

void PrintTo(const CatalogueRow& row, std::ostream* os) { *os << row.list->name << " page " << row.page.number; }

const CatalogueRow catalogue[] = {
    {&hypnosis, {1, "HYPNOSIS CURE", 3, 31, 3, 70, continue_prompt}},
    {&hypnosis, {2, nullptr, 0, 0, 3, 67, continue_prompt}},
    {&hypnosis, {3, nullptr, 0, 0, 3, 69, continue_prompt}},
    {&hypnosis, {4, nullptr, 0, 0, 2, 68, return_prompt}},
    {&indirect, {1, "INDIRECT HYPNOTIC CURE", 3, 26, 3, 66, continue_prompt}},
    {&indirect, {2, nullptr, 0, 0, 3, 69, return_prompt}},
    {&kai_men, {1, "K'AI MEN (Chinese Yoga) CURE", 3, 23, 3, 71, return_prompt}},
    {&standard_medical, {1, nullptr, 0, 0, 3, 70, continue_prompt}},
    {&standard_medical, {2, nullptr, 0, 0, 3, 68, continue_prompt}},
    {&standard_medical, {3, nullptr, 0, 0, 3, 65, continue_prompt}},
    {&standard_medical, {4, "DRUGS", 3, 34, 3, 68, continue_prompt}},
    {&standard_medical, {5, nullptr, 0, 0, 3, 69, continue_prompt}},
    {&standard_medical, {6, nullptr, 0, 0, 3, 69, continue_prompt}},
    {&standard_medical, {7, nullptr, 0, 0, 3, 68, continue_prompt}},
    {&standard_medical, {8, nullptr, 0, 0, 3, 66, continue_prompt}},
    {&standard_medical, {9, nullptr, 0, 0, 3, 60, continue_prompt}},
    {&standard_medical, {10, nullptr, 0, 0, 3, 68, continue_prompt}},
    {&standard_medical, {11, "MIGRAINE CAUSING FOODS:", 2, 25, 3, 50, continue_prompt}},
    {&standard_medical, {12, nullptr, 0, 0, 3, 68, continue_prompt}},
    {&standard_medical, {13, nullptr, 0, 0, 3, 69, continue_prompt}},
    {&standard_medical, {14, nullptr, 0, 0, 3, 65, continue_prompt}},
    {&standard_medical, {15, nullptr, 0, 0, 3, 69, continue_prompt}},
    {&standard_medical, {16, nullptr, 0, 0, 3, 67, continue_prompt}},
    {&standard_medical, {17, nullptr, 0, 0, 3, 68, continue_prompt}},
    {&standard_medical, {18, nullptr, 0, 0, 3, 69, continue_prompt}},
    {&standard_medical, {19, nullptr, 0, 0, 3, 71, return_prompt}},
    {&vitamins, {1, "VITAMIN CURES", 3, 31, 3, 66, continue_prompt}},
    {&vitamins, {2, nullptr, 0, 0, 3, 67, continue_prompt}},
    {&vitamins, {3, nullptr, 0, 0, 3, 65, continue_prompt}},
    {&vitamins, {4, nullptr, 0, 0, 3, 67, return_prompt}},
    {&summary, {1, nullptr, 0, 0, 3, 70, continue_prompt}},
    {&summary, {2, nullptr, 0, 0, 3, 71, continue_prompt}},
    {&summary, {3, nullptr, 0, 0, 3, 68, continue_prompt}},
    {&summary, {4, nullptr, 0, 0, 3, 68, end_of_chapter_prompt}},
};

class PageCatalogueRow : public ::testing::TestWithParam<CatalogueRow> {};

TEST_P(PageCatalogueRow, PageOccupiesExactlyItsCatalogueRows) {
    const CatalogueRow& want = GetParam();
    const std::span<const Page> list = want.list->pages;
    ASSERT_LE(static_cast<std::size_t>(want.page.number), list.size());
    const Page& page = list[static_cast<std::size_t>(want.page.number - 1)];
    EXPECT_TRUE(record_as_catalogued(page, want.page));
    EXPECT_TRUE(screen_as_catalogued(drawn_page(list, want.page.number), page, want.page));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageCatalogueRow, ::testing::ValuesIn(catalogue),
                         [](const ::testing::TestParamInfo<CatalogueRow>& param_info) {
                             return std::string(param_info.param.list->name) + "Page" +
                                    std::to_string(param_info.param.page.number);
                         });

}  // namespace
