// The four pages of the summary chapter: a numbered verdict on each of the
// fourteen cures in alphabetical order, then a closing note on the diary
// forms, on telling the doctor about other treatments and on when to get
// help at once.
#include "summary_pages.h"

#include "prompts.h"

namespace {

constexpr PageLine page_1_lines[] = {
    text_line("The fourteen cures of all five chapters of this guide follow, listed"),
    text_line("alphabetically."),
    blank_line(),
    text_line("1.  ACUPUNCTURE.  One of the oldest treatments known, acupuncture has"),
    text_line("been practiced in China for some two thousand years and is now popular"),
    text_line("in the West too. Trials suggest that a course of it may help to"),
    text_line("prevent migraine, though sham needling often does nearly as well."),
    blank_line(),
    text_line("2.  ALEXANDER TECHNIQUE.  A method of re-educating the body, taught in"),
    text_line("one-on-one lessons, that sets out to correct habits of posture and"),
    text_line("movement which strain the neck and back. Many pupils say that they"),
    text_line("feel better in general for it, and it is unlikely to do harm, but"),
    text_line("there has been little research on whether it helps with headache."),
    blank_line(),
    text_line("3.  ASTROLOGY.  Said to be beyond proof, but fair tests found nothing."),
    blank_line(),
    text_line("4.  CHIROPRACTIC.  A controversial manipulation of the spine by hand."),
};

constexpr PageLine page_2_lines[] = {
    text_line("It is most often applied to the neck. Many patients say that it has"),
    text_line("relieved their headaches, yet most scientists reject its theory of"),
    text_line("illness and doubt its claims for the spine. Manipulation of the neck"),
    text_line("also carries a rare but serious risk of stroke."),
    blank_line(),
    text_line("5.  ELECTROCONVULSIVE THERAPY. Given under general anesthesia, it"),
    text_line("treats severe depression, not headache; memory loss can follow."),
    blank_line(),
    text_line("6.  FAITH HEALING.  Not for everyone; no substitute for medical care."),
    blank_line(),
    text_line("7.  HEALTH TONICS.  Most are old recipes, handed down over generations;"),
    text_line("their worth is uncertain, and few of them have ever been tested."),
    blank_line(),
    text_line("8.  HERBAL MEDICINES.  A few have been studied and found a place in"),
    text_line("medicine, but many are untested. Butterbur can harm the liver, even in"),
    text_line("products free of its toxic alkaloids, and feverfew is not for use in"),
    text_line("pregnancy. Some interact with drugs: ask a doctor first."),
};

constexpr PageLine page_3_lines[] = {
    text_line("9. HOMEOPATHIC MEDICINE.  Some patients and doctors accept it, but"),
    text_line("careful trials have found it no better than a placebo."),
    blank_line(),
    text_line("10. HYPNOSIS.  Hypnosis can ease headache pain for some people,"),
    text_line("though not for all. If you want to try it, see a qualified"),
    text_line("practitioner, such as a doctor or psychologist trained in hypnosis."),
    blank_line(),
    text_line("11. INDIRECT HYPNOTIC.  Milton Erickson's method has had few"),
    text_line("controlled trials, so its benefit is unproven. He died in 1980; his"),
    text_line("followers still teach his method today."),
    blank_line(),
    text_line("12.  KAI'MEN.  Untested. It asks for years of patient practice and"),
    text_line("offers no quick cure, though a few who keep at it find it rewarding."),
    blank_line(),
    text_line("13.  STANDARD MEDICINE.  Headache clinics report good results, and"),
    text_line("trials back their preventive drugs: about half of those who take one"),
    text_line("have their attacks halved, against about a quarter given a placebo."),
    blank_line(),
};

constexpr PageLine page_4_lines[] = {
    text_line("14.  VITAMINS.  Research on vitamins and migraine is conflicting:"),
    text_line("some studies report a benefit and others find none, and there is"),
    text_line("doubt that a lack of vitamins causes migraine in most sufferers."),
    text_line("Large doses of some vitamins can do harm, so ask a doctor first."),
    blank_line(),
    text_line("Bring the diary forms HEADACHE.TXT and TREATMNT.TXT (type man recap)"),
    text_line("to your doctor, and name any other cure you try. Get help at once"),
    text_line("for a sudden, worst-ever headache or one after a head injury."),
    blank_line(),
    text_line("Do so too for one with fever and a stiff neck or rash, or with new"),
    text_line("numbness, weakness, confusion, a fit or trouble speaking or seeing;"),
    text_line("one new after 50 or getting worse; one late in or after pregnancy."),
};

constexpr auto pages = numbered_pages(
    {
        body(page_1_lines),
        body(page_2_lines),
        body(page_3_lines),
        body(page_4_lines),
    },
    end_of_chapter_prompt);

}  // namespace

const std::span<const Page> summary_pages{pages};
