// The page of the KAI-MEN section.
#include "prompts.h"
#include "section_pages.h"

namespace {

// The four fields of energy, the breathing cure, the diet and the years of
// practice. Row 17 is the one line of these sections that reaches column 71.
constexpr PageLine page_1_lines[] = {
    blank_line(),
    text_line("K'ai Men is a form of Taoist yoga from China. Its teachers hold that"),
    text_line("good health depends on the harmony of four fields of energy within"),
    text_line("the body, and that this harmony is kept or restored through correct"),
    text_line("breathing, posture, diet and attitude of mind. Its cure for headache"),
    text_line("relies chiefly on breathing: slow, deep breaths drawn down into the"),
    text_line("abdomen and practiced every day are said to calm the mind and to"),
    text_line("release the tension that feeds many headaches."),
    blank_line(),
    text_line("The diet it recommends is simple and moderate, built on grains,"),
    text_line("vegetables and fruit with little meat, fat or sugar. Meals are taken"),
    text_line("at regular times and never to excess."),
    blank_line(),
    text_line("The system asks a great deal: its followers speak of years of practice,"),
    text_line("ideally under a teacher. Relaxed breathing may ease tension headaches,"),
    text_line("but the cure is untested, and frequent headaches still need a doctor."),
};

constexpr auto pages = numbered_pages(
    {
        headed(Heading{"K'AI MEN (Chinese Yoga) CURE", 3, 23}, page_1_lines),
    },
    return_prompt);

}  // namespace

const std::span<const Page> kai_men_pages{pages};
