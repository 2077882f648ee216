// The pages of the INDIRECT HYPNOTIC section.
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

const std::span<const Page> indirect_hypnotic_pages{pages};
