// The pages of the HYPNOSIS section.
#include "prompts.h"
#include "section_pages.h"

namespace {

// What hypnosis is, focused attention in everyday life, hypnosis against pain.
constexpr PageLine page_1_lines[] = {
    blank_line(),
    text_line("Hypnosis is a state of deeply focused attention in which a person"),
    text_line("becomes less aware of the surroundings and more open to suggestion."),
    text_line("It is not sleep, and it is not a loss of will: a hypnotized person"),
    text_line("stays in control and can come out of the trance at any time."),
    blank_line(),
    text_line("Most of us slip into a similar state in everyday life without ever"),
    text_line("calling it hypnosis. A driver may reach home with no memory of the"),
    text_line("last few miles; a reader lost in a good book may not hear a name"),
    text_line("called from the next room; and a listener may become so completely"),
    text_line("lost in the melody of an old ballad such as \"The Way You Look Tonight\""),
    text_line("that the room around them seems to fade. In each case attention has"),
    text_line("narrowed to one thing, and the rest of the world has been set aside."),
    blank_line(),
    text_line("Hypnosis uses this natural ability on purpose. Studies suggest that"),
    text_line("it can ease some kinds of pain, though it does not work for everyone."),
};

// A therapist first; the self-hypnosis routine, steps 1 to 5 (step 5 runs on).
constexpr PageLine page_2_lines[] = {
    text_line("If you want to try hypnosis for headaches, first see a doctor to"),
    text_line("rule out other causes. Then begin with a qualified therapist who is"),
    text_line("trained in clinical hypnosis and can teach you self-hypnosis."),
    blank_line(),
    text_line("Once you have learned the method, you may like to practice at home."),
    text_line("A simple trial routine for self-hypnosis runs as follows:"),
    blank_line(),
    text_line("1.  Choose a quiet room and a time when you will not be disturbed"),
    text_line("    for about twenty minutes. Sit or lie down comfortably."),
    text_line("2.  Close your eyes and breathe slowly and evenly, letting each"),
    text_line("    breath out last a little longer than the breath in."),
    text_line("3.  Let the muscles of your face, neck and shoulders go loose."),
    text_line("4.  Picture yourself walking slowly down a staircase of ten steps,"),
    text_line("    counting down as you go and feeling more relaxed with each"),
    text_line("    step, until you reach a quiet, comfortable place at the bottom."),
    text_line("5.  Rest there for a while and repeat a simple suggestion to"),
    text_line("    yourself, for instance that your head feels clear and cool."),
};

// End of the routine; symptoms, not causes; the two approaches announced.
constexpr PageLine page_3_lines[] = {
    text_line("    Say it slowly and calmly, in your own words, several times over."),
    text_line("    Do not try hard to make anything happen: if your thoughts wander,"),
    text_line("    simply bring them back to the quiet place and to your chosen"),
    text_line("    words, without any sense of having failed."),
    text_line("6.  When you are ready, count slowly from one to five, open your"),
    text_line("    eyes and sit quietly for a minute before you get up again."),
    blank_line(),
    text_line("Hypnosis of this kind may ease the pain and tension of a headache,"),
    text_line("but it treats the symptoms, not the causes. Headaches that are new,"),
    text_line("severe or different from your usual ones need a doctor's attention."),
    blank_line(),
    text_line("A hypnotist treating a headache sufferer will usually choose between"),
    text_line("two approaches, depending on the patient and the kind of headache."),
    text_line("Both aim to change the way the pain is felt rather than its source."),
    blank_line(),
    text_line("They are described on the next page."),
    blank_line(),
};

// The calm scene and the cold fist; direct against indirect hypnosis. No
// positioning: the body follows the header from row 2.
constexpr PageLine page_4_lines[] = {
    text_line("In the first approach the hypnotist draws the patient's attention"),
    text_line("away from the pain. The patient is guided to picture a calm scene in"),
    text_line("detail, such as a quiet beach or a shady wood, and to stay there in"),
    text_line("imagination while the headache fades into the background. With"),
    text_line("practice, some patients learn to go back to the scene on their own."),
    blank_line(),
    text_line("In the second approach the patient imagines making a fist with one"),
    text_line("hand and feeling it grow colder and colder, as if it held snow. The"),
    text_line("numb fist is laid on the painful spot, \"cold\" against the hot pain,"),
    text_line("and the patient pictures the pain being drawn out of the head into"),
    text_line("the fist, which then opens and lets it go. Practitioners report that"),
    text_line("this suits pain felt in one place, such as migraine behind one eye"),
    text_line("or at one temple, while the calm scene may suit the steady ache of"),
    text_line("a tension headache. The results vary widely from person to person."),
    blank_line(),
    text_line("Both are forms of direct hypnosis: the hypnotist gives plain, clear"),
    text_line("instructions. Indirect hypnosis works through stories and hints"),
    text_line("instead; it is described under the next item of the menu."),
};

constexpr auto pages = numbered_pages(
    {
        headed(Heading{"HYPNOSIS CURE", 3, 31}, page_1_lines),
        body(page_2_lines),
        body(page_3_lines),
        body_under_header(page_4_lines),
    },
    return_prompt);

}  // namespace

const std::span<const Page> hypnosis_pages{pages};
