// Spelling of every text the two programs show on their pages, and of the two
// diary forms: aspell with the en_US dictionary may report nothing beyond the
// short list of names in spelling_words.txt. Skipped when aspell or its
// dictionary is missing.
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

// One line of checked text and where it is shown.
struct SourceLine {
    std::string where;
    std::string text;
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

void add_file(std::vector<SourceLine>& out, const std::string& name) {
    std::ifstream in(std::string(GUIDE_DOCS_DIR "/") + name);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number)
        out.push_back({name + " line " + std::to_string(number), text});
}

// Every text of the pages of both programs, the menu items and the page
// prompts, then the two forms.
std::vector<SourceLine> checked_text() {
    std::vector<SourceLine> out;
    for (const TreatmentSection& section : treatment_sections) {
        out.push_back({"remedies menu", std::string(section.item_line)});
        add_pages(out, "remedies section " + std::string(section.code), section.pages);
    }
    add_pages(out, "recap", summary_pages);
    for (std::string_view prompt : {continue_prompt, return_prompt, end_of_chapter_prompt})
        out.push_back({"prompt", std::string(prompt)});
    add_file(out, "HEADACHE.TXT");
    add_file(out, "TREATMNT.TXT");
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

TEST(Spelling, PagesAndFormsHoldOnlyDictionaryWordsAndListedNames) {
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
    {
        std::ofstream pws(dictionary);
        pws << "personal_ws-1.1 en 0\n";
        for (const std::string& word : listed)
            if (!names.count(word)) pws << word << '\n';
        std::ofstream out(words_file);
        for (const SourceLine& line : text) {
            std::string plain = line.text;
            for (std::sregex_iterator it(line.text.begin(), line.text.end(), file_name_pattern), end; it != end;
                 ++it) {
                EXPECT_TRUE(names.count(it->str())) << line.where << ": unknown file name " << it->str();
                std::fill_n(plain.begin() + it->position(), it->length(), ' ');
            }
            out << plain << '\n';
        }
    }
    const std::string unknown = command_output("aspell list -d en_US --encoding=utf-8 --personal='" +
                                               dictionary + "' < '" + words_file + "'");
    unlink(dictionary.c_str());
    unlink(words_file.c_str());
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
