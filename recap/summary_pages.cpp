// The four pages of the summary chapter.
#include "summary_pages.h"

#include "prompts.h"

namespace {

constexpr PageLine page_1_lines[] = {
    text_line("This chapter is being written."),
};

constexpr Page pages[] = {
    {1, std::nullopt, 3, page_1_lines, end_of_chapter_prompt},
};

}  // namespace

const std::span<const Page> summary_pages{pages};
