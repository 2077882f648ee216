// The pages of the INDIRECT HYPNOTIC section.
#include "prompts.h"
#include "section_pages.h"

namespace {

// The practitioner and his method; the first half of a migraine case, which
// runs on to the next page at a sentence's end.
constexpr PageLine page_1_lines[] = {
    blank_line(),
    text_line("The indirect method of hypnosis was made widely known by the"),
    text_line("American psychiatrist Milton H. Erickson (1901-1980), whose ideas"),
    text_line("are still taught to therapists who use hypnosis in their work."),
    blank_line(),
    text_line("Erickson preferred not to give his patients direct commands. He"),
    text_line("talked with them in everyday language, told stories and made"),
    text_line("permissive suggestions, such as that they might notice a change"),
    text_line("whenever they were ready. He tailored each treatment to the"),
    text_line("individual, and he became known for reaching patients who resisted"),
    text_line("other kinds of therapy or who had been written off as difficult."),
    blank_line(),
    text_line("One account describes a woman who had suffered from migraine for"),
    text_line("many years and had found no lasting relief in ordinary treatment."),
    text_line("Rather than promise to take her headaches away, Erickson is said"),
    text_line("to have put just one small question to her."),
};

// The rest of the case; where to find the method.
constexpr PageLine page_2_lines[] = {
    text_line("Might she, some time in the coming week, be free of migraine for"),
    text_line("just one day of her own choosing, and notice what it was like? He"),
    text_line("did not insist; he only left the idea with her."),
    blank_line(),
    text_line("When such a day came, the suggestion was widened step by step: two"),
    text_line("free days, then a week, then longer spells. According to the account,"),
    text_line("the attacks grew rarer and finally stopped. A single case proves"),
    text_line("little, but it shows how the method works in small, gentle steps."),
    blank_line(),
    text_line("The method has had few controlled trials; it depends on the skill"),
    text_line("of the therapist, and it does not replace medical care."),
    blank_line(),
    text_line("If you would like to try it, ask your doctor or a national society"),
    text_line("of clinical hypnosis about a local group or practitioner who uses"),
    text_line("the indirect approach. Choose someone with recognized training in"),
    text_line("medicine, psychology or another health profession, and keep your"),
    text_line("doctor informed of the treatment."),
};

constexpr auto pages = numbered_pages(
    {
        headed(Heading{"INDIRECT HYPNOTIC CURE", 3, 26}, page_1_lines),
        body(page_2_lines),
    },
    return_prompt);

}  // namespace

const std::span<const Page> indirect_hypnotic_pages{pages};
