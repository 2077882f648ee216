// The pages of the STANDARD MEDICAL section.
#include "prompts.h"
#include "section_pages.h"

namespace {

// Scientific against testimonial evidence, with an imagined herbal cure.
constexpr PageLine page_1_lines[] = {
    text_line("Two kinds of evidence are offered for the cures in this guide. The"),
    text_line("first is scientific evidence, gathered in careful studies that are"),
    text_line("designed to rule out chance, bias and wishful thinking."),
    blank_line(),
    text_line("The second is testimonial evidence: the reports of people who tried"),
    text_line("a cure and say that it worked for them. Testimonials are easy to"),
    text_line("collect and often moving, but on their own they prove very little."),
    blank_line(),
    text_line("Imagine that someone sells a tea brewed from an imaginary herb, which"),
    text_line("we shall call headache root, as a cure for migraine. A thousand"),
    text_line("sufferers try it, and within a few weeks a hundred of them write to"),
    text_line("say that their headaches have eased. Printed side by side, those"),
    text_line("hundred letters would look like strong proof. Yet migraine comes and"),
    text_line("goes by itself, many people feel better simply because they expect"),
    text_line("to, and the other nine hundred, better or not, rarely bother to write."),
    text_line("The letters cannot tell us what the tea itself did. To learn that,"),
    text_line("the cure has to be put to a fair test."),
};

// How a controlled trial would test that cure; the medical cure takes time.
constexpr PageLine page_2_lines[] = {
    text_line("A fair test is a controlled trial. Sufferers are divided at random"),
    text_line("into two groups. One group drinks the real tea; the other drinks a"),
    text_line("placebo, a tea that looks and tastes the same but contains none of"),
    text_line("the herb. Neither the patients nor the people who record their"),
    text_line("headaches know who is getting which. Only if the group given the"),
    text_line("real tea does clearly better than the placebo group, and other"),
    text_line("trials find the same, can we say that the herb works. Much of the"),
    text_line("medical cure in the following pages rests on evidence of this kind,"),
    text_line("though not every part of it has been tested equally well."),
    blank_line(),
    text_line("Most of the other treatments in this guide have had few such trials,"),
    text_line("or none. Their support comes mainly from testimonials, so using them"),
    text_line("is partly an act of faith. That does not make them useless; it means"),
    text_line("that nobody can say for certain how well they work, or for whom."),
    text_line("Some readers will find them helpful and others will not."),
    blank_line(),
    text_line("The medical cure is no quick fix either: for most, it takes time."),
};

// The four features of the medical cure, and what the change of lifestyle means.
constexpr PageLine page_3_lines[] = {
    text_line("A doctor may need several visits to find the right medicine and"),
    text_line("dose, and a preventive can take two or three months to show its"),
    text_line("full effect. A headache diary helps you and your doctor to see"),
    text_line("what is working."),
    blank_line(),
    text_line("The medical cure for migraine has four main features:"),
    blank_line(),
    text_line("1.  Drugs"),
    text_line("2.  Finding and avoiding your own triggers, foods among them"),
    text_line("3.  Relaxation techniques"),
    text_line("4.  A change of lifestyle"),
    blank_line(),
    text_line("By a change of lifestyle we mean regular sleep and meals, regular"),
    text_line("exercise, and limits on caffeine, alcohol and painkillers."),
    blank_line(),
    text_line("Keep to the plan you agree with your doctor, and ask before you"),
    text_line("change it. The next pages take up drugs, foods, then relaxation."),
};

// The preventives in use today; drug entry 1.
constexpr PageLine page_4_lines[] = {
    blank_line(),
    text_line("Preventives include propranolol and topiramate, which can harm a"),
    text_line("baby before a pregnancy is known: use reliable birth control."),
    blank_line(),
    text_line("1. PROPRANOLOL is a beta blocker: it blocks the action of adrenaline"),
    text_line("on the heart and blood vessels. First used for heart disease and"),
    text_line("high blood pressure, it is, taken daily, a standard drug for"),
    text_line("preventing migraine attacks, though why it prevents them is not"),
    text_line("fully understood."),
    blank_line(),
    text_line("In trials about half of those who take it have their attacks cut by"),
    text_line("at least half, but so do about a quarter given a placebo: the drug's"),
    text_line("own effect is the difference. It does not stop an attack under way."),
    blank_line(),
    text_line("Side effects include tiredness, cold hands and feet and vivid"),
    text_line("dreams. It does not suit asthma, a slow heart rate or heart block."),
};

// End of entry 1; entries 2 and 3, with three tranquilizers set at column 10.
constexpr PageLine page_5_lines[] = {
    text_line("Nor is it for uncontrolled heart failure, and in diabetes it can hide"),
    text_line("the warning signs of low blood sugar. It lowers blood pressure too,"),
    text_line("and it must never be stopped suddenly; a doctor tapers the dose."),
    blank_line(),
    text_line("2. TRANQUILIZERS calm anxiety and relax muscles. Doctors now rarely"),
    text_line("use them for headache: dependence can develop within 2 to 4 weeks of"),
    text_line("regular use. After such use never stop them suddenly. Examples are:"),
    blank_line(),
    tabbed_line(10, "LIBRIUM (chlordiazepoxide)"),
    tabbed_line(10, "ATIVAN (lorazepam)"),
    tabbed_line(10, "VALIUM (diazepam)"),
    blank_line(),
    text_line("They cause drowsiness: never drive or drink alcohol with them, and"),
    text_line("never take them with opioids such as codeine, as breathing can stop."),
    blank_line(),
    text_line("3. IMIPRAMINE is, like amitriptyline, a tricyclic antidepressant."),
    text_line("Both can cause drowsiness, dry mouth, constipation and weight gain."),
};

// End of entry 3, whose idiom closes with the quoted "T"; entries 4 and 5.
constexpr PageLine page_6_lines[] = {
    text_line("Never drive while drowsy; an overdose can kill. Never take them with"),
    text_line("or soon after MAO-inhibitor drugs, or with heart-rhythm disease."),
    text_line("Follow the label to a \"T\"."),
    blank_line(),
    text_line("4. PROMETHAZINE is an antihistamine, a drug that blocks histamine,"),
    text_line("one of the body's chemical messengers. In migraine it is used mainly"),
    text_line("to ease the nausea and vomiting that often come with an attack, and"),
    text_line("its calming effect can help the sufferer to sleep the attack off. It"),
    text_line("causes marked drowsiness, so do not drive or drink alcohol after"),
    text_line("taking it. It is not given to young children."),
    blank_line(),
    text_line("5. ERGOTAMINE TARTRATE was the usual drug for attacks until triptans,"),
    text_line("now the first prescription choice for moderate to severe attacks or"),
    text_line("when aspirin-type drugs fail. Neither suits heart disease, stroke or"),
    text_line("uncontrolled high blood pressure. Ergotamine can breed dependence;"),
    text_line("avoid it in pregnancy and with some antibiotics and HIV drugs."),
    blank_line(),
};

// Entries 6 and 7; overuse; drugs alone are not a cure; when to get help at once.
constexpr PageLine page_7_lines[] = {
    text_line("6. ASPIRIN and its relatives ibuprofen and naproxen suit mild to"),
    text_line("moderate attacks, taken early. They can cause stomach ulcers and"),
    text_line("bleeding, harm the kidneys and worsen asthma in some: ask first with"),
    text_line("these, heart disease or high blood pressure. Never take them with"),
    text_line("blood thinners, or aspirin under 16 (Reye's syndrome). Drugs for"),
    text_line("attacks, codeine too, in any mix on 10 or more days a month (plain"),
    text_line("painkillers alone: 15) for over 3 months can cause more headaches."),
    blank_line(),
    text_line("7. ACETAMINOPHEN is the usual first choice in pregnancy (ask about"),
    text_line("each drug when breastfeeding); overdose harms the liver."),
    blank_line(),
    text_line("Get help at once for a sudden, worst-ever headache; one after a head"),
    text_line("injury, new after 50 or getting worse; one late in or after"),
    text_line("pregnancy; or one with fever and a stiff neck or rash, or new"),
    text_line("numbness, weakness, confusion, a fit or trouble speaking or seeing."),
};

// Foods and migraine; question 1.
constexpr PageLine page_8_lines[] = {
    text_line("Drugs alone rarely cure migraine: it also helps to find your own"),
    text_line("triggers with a diary. Some people find certain foods among them."),
    blank_line(),
    text_line("Chocolate is among the foods sufferers blame most often. Yet a"),
    text_line("headache after eating chocolate does not prove that the chocolate"),
    text_line("caused it: a craving for sweets can be an early sign of an attack."),
    blank_line(),
    text_line("Before blaming a food, think about what else happened on that day."),
    text_line("Stress, lack of sleep, a missed meal, alcohol, bright light and,"),
    text_line("in women, the monthly cycle can all set off an attack."),
    blank_line(),
    text_line("A headache diary kept over several attacks is far more reliable"),
    text_line("than memory, and it shows whether a pattern really exists."),
    blank_line(),
    text_line("Ask yourself:"),
    blank_line(),
    text_line("1.  How much chocolate did you eat?"),
};

// Questions 2 to 8; the note on question 8 opens the next page.
constexpr PageLine page_9_lines[] = {
    text_line("2.  Did you eat it on an empty stomach?"),
    blank_line(),
    text_line("3.  Did you eat it at a time of stress, such as before an"),
    text_line("    exam or after an argument?"),
    blank_line(),
    text_line("4.  Were you short of sleep, or had you slept much longer"),
    text_line("    than usual? Both too little and too much sleep can"),
    text_line("    bring on an attack, and so can a change of daily"),
    text_line("    routine, such as the first day of a vacation."),
    blank_line(),
    text_line("5.  Did you drink alcohol or coffee at the same time?"),
    blank_line(),
    text_line("6.  Had you skipped a meal earlier in the day?"),
    blank_line(),
    text_line("7.  For women: was it close to the start of a period?"),
    blank_line(),
    text_line("8.  Did you have anything else to eat or drink at that time?"),
};

// The note on question 8; question 9; what the table's figures are.
constexpr PageLine page_10_lines[] = {
    text_line("    Question 8: nuts, cheese and red wine often go with chocolate."),
    blank_line(),
    text_line("9.  Had you taken any medicine that might cause headaches?"),
    blank_line(),
    text_line("If the answers still point to chocolate, try going without it for"),
    text_line("a month or two and see whether the attacks become fewer. If they do,"),
    text_line("it is worth giving chocolate up; if they do not, it was probably not"),
    text_line("the cause, and you can enjoy it again. Change only one food at a"),
    text_line("time, or you will not know which change made the difference."),
    blank_line(),
    text_line("The next page gives rough shares of sufferers who blamed each food"),
    text_line("in clinic surveys. Each could name several, so the shares add up to"),
    text_line("more than 100%; surveys differ widely, and alcohol often tops them."),
    text_line("They are reports, not proof: most people with migraine can eat most"),
    text_line("of these foods, and one that troubles you may not trouble another."),
};

// The table: food group padded to 26 columns, then the figure with its % in column 50.
constexpr PageLine page_11_lines[] = {
    blank_line(),
    tabbed_line(22, "Chocolate                 25%"),
    tabbed_line(22, "Cheese                    20%"),
    tabbed_line(22, "Alcoholic drinks          18%"),
    tabbed_line(22, "Citrus fruits             12%"),
    tabbed_line(22, "Coffee and tea            10%"),
    tabbed_line(22, "Cured meats                9%"),
    tabbed_line(22, "Nuts                       8%"),
    tabbed_line(22, "Fresh yeast breads         7%"),
    tabbed_line(22, "Pork                       6%"),
    tabbed_line(22, "Sugar and sweets           5%"),
    tabbed_line(22, "Fish                       4%"),
    tabbed_line(22, "Onions                     3%"),
    tabbed_line(22, "Bananas                    2%"),
    tabbed_line(22, "Monosodium glutamate       ?%"),
    blank_line(),
    text_line("?% = no figure. The next pages discuss most foods."),
};

// Cheese and alcohol.
constexpr PageLine page_12_lines[] = {
    text_line("Cheese comes second only to chocolate in the table. Many doctors"),
    text_line("suspect tyramine, which builds up as cheese ages; the proof is weak."),
    blank_line(),
    text_line("Cheeses differ greatly. Fresh cheeses such as cottage cheese, cream"),
    text_line("cheese and ricotta contain little tyramine and rarely cause trouble."),
    text_line("Aged cheeses such as cheddar, blue cheese, brie, Parmesan and Swiss"),
    text_line("contain much more. A simple guide is sharpness: the sharper and more"),
    text_line("strongly flavored a cheese, the older it is likely to be and the"),
    text_line("more likely it is to bring on an attack in those who are sensitive."),
    blank_line(),
    text_line("Alcohol is another common trigger. Red wine is named most often, but"),
    text_line("beer and spirits can also set off an attack, and some sufferers find"),
    text_line("that even a small amount is enough. Alcohol also dries out the body"),
    text_line("and disturbs sleep, both of which make headaches more likely. If"),
    text_line("drinking seems to set off your attacks, cut down or stop, and ask"),
    text_line("your doctor for help if you find that hard to do."),
};

// Coffee, tea and sugar; the lists that follow.
constexpr PageLine page_13_lines[] = {
    text_line("Coffee and tea are double-edged. The caffeine in them can ease a"),
    text_line("headache, but too much of it, or a sudden stop, can bring one on."),
    blank_line(),
    text_line("Many people who drink a lot of coffee at work get weekend headaches"),
    text_line("when they drink less. It is best to keep to a steady, modest amount,"),
    text_line("and to cut down slowly if you want to cut down at all."),
    blank_line(),
    text_line("Sugar itself is not known to set off attacks, but a sweet snack on"),
    text_line("an empty stomach may make blood sugar rise and then fall, and hunger"),
    text_line("is a well-known cause of attacks. Regular meals are the safer course."),
    blank_line(),
    text_line("The next three pages list grains, fruits and vegetables and mark the"),
    text_line("ones that some sufferers report trouble with. Use them as a"),
    text_line("guide, not a rule: your own headache diary is the final judge."),
    blank_line(),
    text_line("A rough rule of thumb: if a food is really delicious, somebody,"),
    text_line("somewhere, has blamed it for a migraine."),
};

// Grain list: fields at columns 1, 17, 37 and 54.
constexpr PageLine page_14_lines[] = {
    text_line("Many grain foods appear on lists of migraine triggers, above all"),
    text_line("breads and cakes freshly baked with yeast, and baked goods made"),
    text_line("with cheese, nuts or chocolate. Plain grains, pasta and packaged"),
    text_line("sliced bread rarely cause trouble."),
    blank_line(),
    text_line("In this list and the next two, an asterisk (*) marks a food that"),
    text_line("some sufferers blame: avoid it if your diary links it to attacks."),
    blank_line(),
    text_line("barley          cheese crackers*    coffee cake*     cornmeal"),
    text_line("doughnuts*      fresh yeast bread*  millet           nut bread*"),
    text_line("oats            pizza crust*        rice             sourdough*"),
    text_line("sweet rolls*    wheat(1)"),
    blank_line(),
    text_line("(1) Not about migraine: wheat is a common food allergy, and its"),
    text_line("gluten harms those with celiac disease. Ask a doctor about tests."),
};

// Fruit list: fields at columns 1, 18, 40 and 57.
constexpr PageLine page_15_lines[] = {
    text_line("Few fruits seem to cause migraine. Sufferers blame citrus fruits most"),
    text_line("often, along with a handful of others, each marked with an asterisk."),
    blank_line(),
    text_line("apple            apricot               avocado*         banana*"),
    text_line("black currant    blackberry            blueberry        boysenberry"),
    text_line("cantaloupe       cherry                cloudberry       crabapple"),
    text_line("cranberry        dragon fruit          elderberry       feijoa"),
    text_line("fig*             gooseberry            grape            grapefruit*"),
    text_line("guava            honeydew melon        huckleberry      jackfruit"),
    text_line("kiwi fruit       lemon*                lingonberry      loganberry"),
    text_line("lychee           mango                 mangosteen       medlar"),
    text_line("mulberry         nectarine             orange*          papaya*"),
    text_line("passion fruit*   peach                 pear             persimmon"),
    text_line("pineapple*       pomegranate           quince           raisin*"),
    text_line("raspberry        red currant           red plum*        star fruit"),
    text_line("strawberry       watermelon            white currant"),
};

// Vegetable list: fields at columns 1, 20, 38 and 55. The mark (1), here as
// on the grain list, flags a caution that has nothing to do with migraine.
constexpr PageLine page_16_lines[] = {
    text_line("Most vegetables seem to trouble few sufferers, if any. Those named"),
    text_line("most often are a few beans, pea pods, onions and pickled foods."),
    blank_line(),
    text_line("artichoke          arugula           asparagus        beet"),
    text_line("bell pepper        bok choy          broad bean*      broccoli"),
    text_line("Brussels sprout    cabbage           carrot           cauliflower"),
    text_line("celery             chard             corn             cucumber"),
    text_line("eggplant           endive            fennel           green bean"),
    text_line("green pea          kale(1)           leek             lettuce"),
    text_line("lima bean*         mushroom          navy bean*       okra"),
    text_line("olive*             onion*            parsnip          pea pod*"),
    text_line("pickle*            potato            pumpkin          radish"),
    text_line("sauerkraut*        spinach(1)        squash           sweet potato"),
    text_line("tomato             turnip            watercress       zucchini"),
    blank_line(),
    text_line("(1)  Not about migraine: rich in vitamin K, which affects warfarin."),
};

// Meats, one statement per kind.
constexpr PageLine page_17_lines[] = {
    text_line("Most fresh meats are safe, but not all, and how a meat is prepared"),
    text_line("matters as much as what it is."),
    blank_line(),
    text_line("Beef, freshly cooked, is rarely named as a cause of migraine."),
    text_line("Lamb and veal are also generally safe."),
    text_line("Chicken, turkey and other poultry are usually well tolerated."),
    text_line("Liver, chicken liver above all, is best eaten fresh, not kept long."),
    text_line("Pork is named more often than other fresh meats, though nobody knows"),
    text_line("why; if you notice a link, try leaving it out for a while."),
    text_line("Fresh fish is generally safe, but smoked, dried, salted or pickled"),
    text_line("fish, such as pickled herring, troubles some sufferers, and fish not"),
    text_line("kept cold enough can cause headache, flushing and stomach upset."),
    text_line("Shellfish is usually safe when fresh."),
    blank_line(),
    text_line("The trouble may lie less in the meat itself than in what is added."),
    text_line("Bacon, ham, hot dogs, salami and other cured meats contain nitrites,"),
    text_line("and some seasonings and tenderizers contain monosodium glutamate."),
};

// Monosodium glutamate.
constexpr PageLine page_18_lines[] = {
    text_line("Monosodium glutamate, or MSG, is a flavor enhancer used in many"),
    text_line("packaged soups, snacks, seasoning mixes and restaurant dishes. Some"),
    text_line("people say that meals rich in it bring on headache, flushing,"),
    text_line("sweating or a feeling of pressure in the face, sometimes within an"),
    text_line("hour. For years these complaints were linked with Chinese"),
    text_line("restaurant food, although MSG is used in many kinds of cooking."),
    blank_line(),
    text_line("MSG is the sodium salt of glutamic acid, an amino acid found"),
    text_line("naturally in tomatoes, cheese, mushrooms and many other foods. On"),
    text_line("labels it may appear as monosodium glutamate or E621. Studies"),
    text_line("disagree. Some found that a large amount, taken without food, brought"),
    text_line("on headache in a few people; careful blinded trials with normal"),
    text_line("amounts in food mostly found no effect."),
    blank_line(),
    text_line("Since the evidence is unclear, the sensible course is simple: if you"),
    text_line("notice a link between MSG and your headaches, avoid it and read the"),
    text_line("labels. If the symptoms are severe, see your doctor."),
};

// Relaxation and biofeedback.
constexpr PageLine page_19_lines[] = {
    text_line("The last feature of the medical cure treated here is relaxation."),
    text_line("Stress is one of the commonest triggers of migraine, and learning to"),
    text_line("relax, through hypnosis, meditation or biofeedback, can help."),
    blank_line(),
    text_line("Biofeedback uses instruments to show you what your body is doing."),
    text_line("Sensors attached to the skin measure muscle tension or hand warmth, and"),
    text_line("a tone or a screen reports the readings from moment to moment."),
    text_line("With practice, people learn to relax their muscles or warm their"),
    text_line("hands at will, and then to do it without the instruments."),
    blank_line(),
    text_line("Biofeedback is given by trained therapists with special equipment,"),
    text_line("so a course of sessions can be costly, and health insurance does not"),
    text_line("always pay for it. Home devices exist, but they vary in quality."),
    blank_line(),
    text_line("Its value for migraine has been disputed, but in trials many who"),
    text_line("learn it have fewer attacks, a benefit close to that of relaxation"),
    text_line("training, which costs less. Ask your doctor before you pay for it."),
};

constexpr auto pages = numbered_pages(
    {
        body(page_1_lines),
        body(page_2_lines),
        body(page_3_lines),
        headed(Heading{"DRUGS", 3, 34}, page_4_lines),
        body(page_5_lines),
        body(page_6_lines),
        body(page_7_lines),
        body(page_8_lines),
        body(page_9_lines),
        body(page_10_lines),
        headed(Heading{"MIGRAINE CAUSING FOODS:", 2, 25}, page_11_lines),
        body(page_12_lines),
        body(page_13_lines),
        body(page_14_lines),
        body(page_15_lines),
        body(page_16_lines),
        body(page_17_lines),
        body(page_18_lines),
        body(page_19_lines),
    },
    return_prompt);

}  // namespace

const std::span<const Page> standard_medical_pages{pages};
