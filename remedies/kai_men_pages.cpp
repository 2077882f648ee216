// The pages of the KAI-MEN section.
#include "prompts.h"
#include "section_pages.h"

namespace {

constexpr PageLine page_1_lines[] = {
    text_line("This section is being written."),
};

constexpr Page pages[] = {
    {1, std::nullopt, 3, page_1_lines, return_prompt},
};

}  // namespace

const std::span<const Page> kai_men_pages{pages};
