// The pages of the VITAMINS section.
#include "prompts.h"
#include "section_pages.h"

namespace {

// Scurvy and citrus juice; the claims made for vitamins.
constexpr PageLine page_1_lines[] = {
    blank_line(),
    blank_line(),
    text_line("For centuries sailors on long voyages fell ill with scurvy, a"),
    text_line("disease of bleeding gums, weakness and wounds that would not heal."),
    text_line("In 1747 the Scottish naval surgeon James Lind found that oranges"),
    text_line("and lemons cured it. We now know that scurvy is caused by a lack"),
    text_line("of vitamin C, which citrus fruits supply in plenty."),
    blank_line(),
    text_line("Since vitamins were discovered, some writers have claimed that the"),
    text_line("right doses prevent and cure many illnesses cheaply and safely."),
    text_line("Vitamins are, they say, natural remedies. \"Natural remedies\" is"),
    text_line("a pleasant phrase, but it is no guarantee of benefit or of safety."),
    blank_line(),
    text_line("The pages that follow look at vitamins that have been linked with"),
    text_line("headache. For most of them the evidence is limited, and some are"),
    text_line("harmful in large doses: ask a doctor before taking supplements."),
};

// Vitamin A and screen headaches, with its overdose warning; B6; B1.
// Row 10 carries the one emphasised word of the program.
constexpr PageLine page_2_lines[] = {
    text_line("Vitamin A is needed for healthy eyes and for vision in dim light."),
    blank_line(),
    text_line("It has been claimed that extra vitamin A relieves the headaches of"),
    text_line("people who spend long hours at screens, but there is no good"),
    text_line("evidence for this; such headaches are better helped by rest breaks,"),
    text_line("good lighting and, if needed, glasses. Vitamin A is stored in the"),
    text_line("body, and high doses are harmful: they can damage the liver, the"),
    emphasis_line("bones and unborn babies and even cause headaches.", "cause"),
    blank_line(),
    text_line("Vitamin B6 has been suggested as a way to prevent migraine, but the"),
    text_line("evidence is limited and mixed. Taken in high doses for a long time,"),
    text_line("B6 can damage the nerves."),
    blank_line(),
    text_line("A lack of vitamin B1 (thiamine) is rare in people who eat a varied"),
    text_line("diet, but it can occur with heavy drinking or very poor nutrition,"),
    text_line("and tiredness, irritability and headaches may be among its signs."),
    text_line("A doctor can test for it. Extra B1 is not proven to help otherwise."),
};

// Calcium, choline, niacin; pantothenic acid (the paragraph runs on).
constexpr PageLine page_3_lines[] = {
    text_line("Calcium is a mineral rather than a vitamin, but it is often sold"),
    text_line("alongside them. Some writers have described it as a natural pain"),
    text_line("reliever, and others have suggested taking it together with"),
    text_line("vitamin B6 to help prevent migraine. These claims rest mainly on"),
    text_line("personal reports rather than on careful studies. Too much calcium"),
    text_line("from supplements can cause constipation and kidney stones, and it"),
    text_line("can interfere with some medicines, so ask a doctor before taking"),
    text_line("calcium tablets."),
    blank_line(),
    text_line("Choline, a nutrient related to the B vitamins, has also been"),
    text_line("promoted for headaches, with little evidence. Niacin (vitamin B3)"),
    text_line("widens blood vessels and was once tried against migraine attacks;"),
    text_line("the results were uncertain, and high doses can cause flushing,"),
    text_line("stomach upset and liver damage."),
    blank_line(),
    text_line("Pantothenic acid (vitamin B5) is found in almost all foods, and a"),
    text_line("real shortage is very rare, despite what its promoters suggest."),
};

// End of pantothenic acid; regular meals; judging vitamin needs, with the
// two supplements that have the best evidence.
constexpr PageLine page_4_lines[] = {
    text_line("Extra vitamin B5 has not been shown to ease stress or headache."),
    blank_line(),
    text_line("Whether or not you take vitamins, eat regular meals. Going long"),
    text_line("without food lets the level of sugar in the blood fall, and missed"),
    text_line("meals are one of the triggers that sufferers report most often."),
    blank_line(),
    text_line("Most people who eat a varied diet get all of the vitamins they need"),
    text_line("from food. Some need more, for example in pregnancy or old age, on"),
    text_line("a restricted diet or with heavy drinking; a doctor can judge this."),
    text_line("Among vitamins and minerals, riboflavin (vitamin B2) and magnesium"),
    text_line("have the best evidence for preventing migraine, yet even they help"),
    text_line("only some people. Ask a doctor or pharmacist before any supplement:"),
    text_line("high doses of vitamins A, D and B6 and of niacin do harm, magnesium"),
    text_line("needs care in kidney disease, and some interfere with medicines."),
};

constexpr auto pages = numbered_pages(
    {
        headed(Heading{"VITAMIN CURES", 3, 31}, page_1_lines),
        body(page_2_lines),
        body(page_3_lines),
        body(page_4_lines),
    },
    return_prompt);

}  // namespace

const std::span<const Page> vitamin_pages{pages};
