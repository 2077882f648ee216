// Spelling of every text the two programs show on their pages, of the two
// diary forms and of the two manual pages: aspell with the en_US dictionary
// may report nothing beyond the short list of names in spelling_words.txt.
// Skipped when aspell or its dictionary is missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "page.h"
#include "prompts.h"
#include "summary_pages.h"
#include "treatment_menu.h"

namespace {

// One line of checked text and where it is shown; a manual page's lines are
// roff, whose requests aspell skips in its nroff mode.
struct SourceLine {
    std::string where;
    std::string text;
    bool roff = false;
};

std::string page_line_text(const PageLine& line) {
    std::string text;
    for (const TextRun& run : line.run_list()) text += run.text;
    return text;
}

void add_pages(std::vector<SourceLine>& out, const std::string& list, std::span<const Page> pages) {
    for (const Page& page : pages) {
        const std::string where = list + " page " + std::to_string(page.number);
        if (page.heading) out.push_back({where + " heading", std::string(page.heading->text)});
        for (std::size_t i = 0; i < page.lines.size(); ++i)
            out.push_back({where + " line " + std::to_string(i + 1), page_line_text(page.lines[i])});
    }
}

void add_file(std::vector<SourceLine>& out, const std::string& dir, const std::string& name, bool roff) {
    std::ifstream in(dir + "/" + name);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number)
        out.push_back({name + " line " + std::to_string(number), text, roff});
}

// Every text of the pages of both programs, the menu items and the page
// prompts, then the two forms and the two manual pages.
std::vector<SourceLine> checked_text() {
    std::vector<SourceLine> out;
    for (const TreatmentSection& section : treatment_sections) {
        out.push_back({"remedies menu", std::string(section.item_line)});
        add_pages(out, "remedies section " + std::string(section.code), section.pages);
    }
    add_pages(out, "recap", summary_pages);
    for (std::string_view prompt : {continue_prompt, return_prompt, end_of_chapter_prompt})
        out.push_back({"prompt", std::string(prompt)});
    for (const char* form : {"HEADACHE.TXT", "TREATMNT.TXT"}) add_file(out, GUIDE_DOCS_DIR, form, false);
    for (const char* manual : {"remedies.1.in", "recap.1.in"}) add_file(out, GUIDE_MAN_DIR, manual, true);
    return out;
}

// The word list without its comments and blank lines.
std::vector<std::string> listed_words() {
    std::ifstream in(GUIDE_SPELLING_WORDS);
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') words.push_back(line);
    }
    return words;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string command_output(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool aspell_has_en_us() {
    const std::string dicts = command_output("aspell dump dicts");
    std::istringstream lines(dicts);
    std::string line;
    while (std::getline(lines, line))
        if (line == "en_US") return true;
    return false;
}

// A file name: letters with a dot between them, as in a name with an extension.
const std::regex file_name_pattern("[A-Za-z]+(\\.[A-Za-z]+)+");

// A path, such as an installation folder: not words, and not checked.
const std::regex path_pattern("[A-Za-z0-9_.-]*(/[A-Za-z0-9_.-]+)+");

// Blanks out every match of `pattern` in `text`, calling `seen` with each.
template <typename Seen>
void blank_out(std::string& text, const std::regex& pattern, Seen seen) {
    const std::string original = text;
    for (std::sregex_iterator it(original.begin(), original.end(), pattern), end; it != end; ++it) {
        seen(it->str());
        std::fill_n(text.begin() + it->position(), it->length(), ' ');
    }
}

TEST(Spelling, PagesFormsAndManualPagesHoldOnlyDictionaryWordsAndListedNames) {
    if (!aspell_has_en_us()) {
        GTEST_SKIP() << "aspell with the en_US dictionary is not installed "
                        "(packages aspell and aspell-en); spelling not checked";
    }
    const std::vector<SourceLine> text = checked_text();
    const std::vector<std::string> listed = listed_words();
    ASSERT_FALSE(listed.empty()) << "no words read from " GUIDE_SPELLING_WORDS;

    // File names are checked here against the list; aspell sees everything else.
    std::set<std::string> names;
    for (const std::string& word : listed)
        if (std::regex_match(word, file_name_pattern)) names.insert(word);

    char dir_template[] = "/tmp/spelling.XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string dictionary = dir + "/words.pws";
    const std::string words_file = dir + "/text.txt";
    const std::string roff_file = dir + "/manual.txt";
    {
        std::ofstream pws(dictionary);
        pws << "personal_ws-1.1 en 0\n";
        for (const std::string& word : listed)
            if (!names.count(word)) pws << word << '\n';
        std::ofstream out(words_file);
        std::ofstream roff_out(roff_file);
        for (const SourceLine& line : text) {
            std::string plain = line.text;
            blank_out(plain, path_pattern, [](const std::string&) {});
            blank_out(plain, file_name_pattern, [&](const std::string& name) {
                EXPECT_TRUE(names.count(name)) << line.where << ": unknown file name " << name;
            });
            (line.roff ? roff_out : out) << plain << '\n';
        }
    }
    const std::string aspell = "aspell list -d en_US --encoding=utf-8 --personal='" + dictionary + "'";
    const std::string unknown = command_output(aspell + " < '" + words_file + "'") +
                                command_output(aspell + " --mode=nroff < '" + roff_file + "'");
    unlink(dictionary.c_str());
    unlink(words_file.c_str());
    unlink(roff_file.c_str());
    rmdir(dir.c_str());

    std::istringstream reported(unknown);
    std::string word;
    std::set<std::string> seen;
    while (std::getline(reported, word)) {
        if (word.empty() || !seen.insert(word).second) continue;
        const auto line = std::find_if(text.begin(), text.end(), [&](const SourceLine& l) {
            return l.text.find(word) != std::string::npos;
        });
        ADD_FAILURE() << "not in the dictionary: \"" << word << "\" ("
                      << (line != text.end() ? line->where : "where not found") << ")";
    }

    // A listed word that no text uses is stale and would hide a misspelling.
    std::string all;
    for (const SourceLine& line : text) all += lower(line.text) + '\n';
    for (const std::string& listed_word : listed)
        EXPECT_NE(all.find(lower(listed_word)), std::string::npos) << "listed but unused: " << listed_word;
}

}  // namespace
