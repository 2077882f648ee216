// Reading the STANDARD MEDICAL section through the real program in tmux: all
// nineteen pages, the return to the menu and a second visit.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace {

const std::string continue_text = "PRESS ANY KEY TO CONTINUE";
const std::string return_text = "PRESS ANY KEY TO RETURN TO MENU";

// The cells of row 1 from column 33 as far as the label can reach.
std::string label_cells(const TermScreen& s) {
    std::string out;
    for (int col = 33; col <= 41; ++col) out += s.at(1, col).ch;
    return out;
}

// True when the screen shows page `number` of the section with its prompt.
bool shows_page(const TermScreen& s, int number) {
    const std::string label = " PAGE " + std::to_string(number) + " ";
    const std::string& prompt = number < 19 ? continue_text : return_text;
    return label_cells(s).rfind(label, 0) == 0 && s.row(22).find(prompt) != std::string::npos;
}

bool shows_menu(const TermScreen& s) {
    return s.row(3).find("TREATMENT MENU II") != std::string::npos &&
           s.row(17).rfind("Number ?     >>", 0) == 0;
}

void open_section_4(TmuxSession& t) {
    t.send_text("4");
    t.send_keys({"Enter"});
}

TEST(StandardMedicalE2e, NineteenPagesThenTheMenuAndASecondVisitStartsAtPage1) {
    TmuxSession t(program_path("remedies"));
    ASSERT_TRUE(t.wait_for_text("P R E S S", 30)) << t.screen().dump();
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for(shows_menu, 30)) << t.screen().dump();

    open_section_4(t);
    for (int number = 1; number <= 19; ++number) {
        ASSERT_TRUE(t.wait_for([&](const TermScreen& s) { return shows_page(s, number); }, 30))
            << "page " << number << "\n" << t.screen().dump();
        const TermScreen s = t.screen();
        // The rule resumes right after the label: column 41 for one digit, 42 for two.
        EXPECT_EQ(s.at(1, number < 10 ? 41 : 42).ch, "\u2550") << s.dump();
        if (number == 4) {
            EXPECT_EQ(s.row(3), std::string(33, ' ') + "DRUGS") << s.dump();
        }
        if (number == 11) {
            EXPECT_EQ(s.row(2), std::string(24, ' ') + "MIGRAINE CAUSING FOODS:") << s.dump();
        }
        if (number == 19) {
            // The one line of the section that reaches column 71, unwrapped.
            EXPECT_NE(s.at(8, 71).ch, " ") << s.dump();
            EXPECT_EQ(s.at(8, 72).ch, " ") << s.dump();
        }
        t.send_keys({"Space"});
    }

    ASSERT_TRUE(t.wait_for(shows_menu, 30)) << t.screen().dump();
    EXPECT_EQ(label_cells(t.screen()).substr(0, 8), " PAGE 1 ");

    open_section_4(t);
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return shows_page(s, 1); }, 30)) << t.screen().dump();
    EXPECT_NE(t.screen().row(3).find("Two kinds of evidence"), std::string::npos) << t.screen().dump();
}

}  // namespace
