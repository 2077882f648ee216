// The four pages of the summary chapter: a numbered verdict on each of the
// fourteen cures in alphabetical order, then a closing note on the diary
// forms and a request for readers' reports.
#include "summary_pages.h"

#include "prompts.h"

namespace {

constexpr PageLine page_1_lines[] = {
    text_line("In alphabetical order, here is a short verdict on each of the fourteen"),
    text_line("cures."),
    blank_line(),
    text_line("1.  ACUPUNCTURE.  One of the oldest treatments known, acupuncture has"),
    text_line("been practiced in China for some two thousand years and is now popular"),
    text_line("in the West too. The scientific evidence is mixed, but some trials"),
    text_line("suggest that a course of treatment may help to prevent migraine."),
    blank_line(),
    text_line("2.  ALEXANDER TECHNIQUE.  A method of re-educating the body, taught in"),
    text_line("one-on-one lessons, that sets out to correct habits of posture and"),
    text_line("movement which strain the neck and back. Many pupils say that they"),
    text_line("feel better in general for it, and it is unlikely to do harm, but"),
    text_line("there has been little research on whether it helps with headache."),
    blank_line(),
    text_line("3.  ASTROLOGY.  Its claims can be neither proved nor disproved."),
    blank_line(),
    text_line("4.  CHIROPRACTIC.  A controversial treatment in which the practitioner"),
};

constexpr PageLine page_2_lines[] = {
    text_line("manipulates the spine, most often the neck, by hand. Many patients say"),
    text_line("that it has relieved their headaches, yet most scientists reject its"),
    text_line("theory of illness, and its claims for what manipulation does to the"),
    text_line("spine remain in doubt."),
    blank_line(),
    text_line("5.  ELECTROCONVULSIVE THERAPY. Unpleasant, and kept by psychiatrists"),
    text_line("as a last resort for severe depression; it is no cure for headache."),
    blank_line(),
    text_line("6.  FAITH HEALING.  A comfort to some, but not suited to everyone."),
    blank_line(),
    text_line("7.  HEALTH TONICS.  Most are old recipes, handed down over generations;"),
    text_line("their worth is uncertain, and few of them have ever been tested."),
    blank_line(),
    text_line("8.  HERBAL MEDICINES.  A few have been studied and found a place in"),
    text_line("medicine, but many have never been properly tested, and with so many"),
    text_line("on sale it is hard to choose among them. Some can interact with drugs,"),
    text_line("so ask a doctor first, above all if you already take medicine."),
};

constexpr PageLine page_3_lines[] = {
    text_line("9. HOMEOPATHIC MEDICINE.  Gaining acceptance with some patients and"),
    text_line("doctors, but controlled trials have not shown it to beat a placebo."),
    blank_line(),
    text_line("10. HYPNOSIS.  Hypnosis can ease headache pain for some people,"),
    text_line("though not for all. If you want to try it, see a qualified"),
    text_line("practitioner, such as a doctor or psychologist trained in hypnosis."),
    blank_line(),
    text_line("11. INDIRECT HYPNOTIC.  The method owes much to its founder, Milton"),
    text_line("Erickson, who died in 1980. His followers teach his methods in many"),
    text_line("countries, so his school seems likely to go on without him."),
    blank_line(),
    text_line("12.  KAI'MEN.  It asks for years of patient practice and offers no"),
    text_line("quick cure, but those who keep at it may find it rewarding."),
    blank_line(),
    text_line("13.  STANDARD MEDICINE.  Headache clinics, where doctors specialize"),
    text_line("in the condition, report that many of their patients go on to have"),
    text_line("fewer or milder attacks. Ask your own doctor whether one would help."),
    blank_line(),
};

constexpr PageLine page_4_lines[] = {
    text_line("14.  VITAMINS.  Research on vitamins and migraine is conflicting:"),
    text_line("some studies report a benefit and others find none, and there is"),
    text_line("doubt that a lack of vitamins causes migraine in most sufferers."),
    text_line("Large doses of some vitamins can do harm, so ask a doctor first."),
    blank_line(),
    text_line("Two text files come with this guide, to help if you try a treatment:"),
    text_line("HEADACHE.TXT, a diary of your attacks, and TREATMNT.TXT, a diary of"),
    text_line("the treatment itself. Your doctor may find them useful too."),
    blank_line(),
    text_line("If you know of a treatment for headache or migraine that this guide"),
    text_line("does not cover, please write and tell us about it, so that it can"),
    text_line("be considered for a later edition."),
};

constexpr Page pages[] = {
    {1, std::nullopt, 3, page_1_lines, continue_prompt},
    {2, std::nullopt, 3, page_2_lines, continue_prompt},
    {3, std::nullopt, 3, page_3_lines, continue_prompt},
    {4, std::nullopt, 3, page_4_lines, end_of_chapter_prompt},
};

}  // namespace

const std::span<const Page> summary_pages{pages};
