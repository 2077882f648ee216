// Every place that tells the reader when to get help at once names all the
// warning signs of the one list: the pages of both programs, the diary form
// of attacks, both manual pages and the two manuals of the Windows package.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "page_text.h"
#include "summary_pages.h"
#include "treatment_menu.h"
#include "warning_signs.h"

namespace {

// Runs of spaces and line ends as one space, so that a phrase may break
// across rows or source lines.
std::string one_line(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

::testing::AssertionResult names_every_sign(const std::string& where, std::string_view text) {
    const std::string joined = one_line(text);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (std::string_view sign : warning_signs) {
        if (joined.find(sign) != std::string::npos) continue;
        if (result) result = ::testing::AssertionFailure() << where << " lacks:";
        result << "\n  \"" << sign << '"';
    }
    return result;
}

TEST(WarningSigns, EveryPageThatListsThemNamesThemAll) {
    int places = 0;
    const auto check = [&](const std::string& where, const Page& page) {
        const std::string text = page_text(page);
        if (text.find(warning_signs_opening) == std::string::npos) return;
        ++places;
        EXPECT_TRUE(names_every_sign(where + " page " + std::to_string(page.number), text));
    };
    for (const TreatmentSection& section : treatment_sections)
        for (const Page& page : section.pages) check("remedies section " + std::string(section.code), page);
    for (const Page& page : summary_pages) check("recap", page);
    EXPECT_EQ(places, 2) << "one page in each program lists the warning signs";
}

TEST(WarningSigns, TheAttackFormAndTheManualsNameThemAll) {
    for (const char* path : {GUIDE_DOCS_DIR "/HEADACHE.TXT", GUIDE_MAN_DIR "/remedies.1.in", GUIDE_MAN_DIR "/recap.1.in",
                             GUIDE_WINDOWS_DIR "/remedies.txt", GUIDE_WINDOWS_DIR "/recap.txt"}) {
        const std::string text = file_text(path);
        ASSERT_FALSE(text.empty()) << path;
        EXPECT_TRUE(names_every_sign(path, text));
    }
}

}  // namespace
