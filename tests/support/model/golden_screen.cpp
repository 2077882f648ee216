// Golden screen files: writing, reading and comparing.
#include "golden_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model_utf8.h"
#include "tour.h"
#include "treatment_menu.h"

namespace {

std::string path_of(const std::string& name) { return std::string(GUIDE_GOLDEN_DIR) + "/" + name + ".txt"; }

// Only the exact value "1" switches to writing; an unset variable or another value such as "0" or
// "true" leaves the run comparing.
bool updating() {
    const char* v = std::getenv("GUIDE_UPDATE_GOLDEN");
    return v != nullptr && std::string(v) == "1";
}

// The width of two keeps each label three characters long, as in " 7|" and "25|". read_golden cuts
// labels off with substr(3), so a change of width here must be made there too.
std::string row_label(int r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    return num;
}

// This character must stay out of `letters`: golden_text trims it from row ends and read_golden
// maps it back to normal_attr without a legend entry.
constexpr char normal_letter = '.';
constexpr const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// High digit first, two digits even for small values: 0x07 gives "07".
std::string hex(std::uint8_t v) {
    const char* digits = "0123456789abcdef";
    return std::string{digits[v >> 4], digits[v & 15]};
}

// Page numbers in file names, so that the files sort in page order.
std::string two_digits(std::size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The text depends on nothing but the screen, so equal screens give identical text and
// matches_golden can compare whole strings. read_golden parses this layout by line position, so
// the two must change together.
std::string golden_text(const ScreenModel& s) {
    std::ostringstream out;
    out << "cursor " << s.row << "," << s.col << (s.cursor_visible ? " shown" : " hidden") << "\n";
    for (int r = 1; r <= screen_rows; ++r) {
        std::string text = row_utf8(s, r);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        text.erase(text.find_last_not_of(' ') + 1);
        out << row_label(r) << text << "\n";
    }
    // Letters in order of first use; normal text is '.'.
    std::map<std::uint8_t, char> letter_of;
    std::string legend;
    out << "attributes\n";
    for (int r = 1; r <= screen_rows; ++r) {
        std::string line;
        for (int c = 1; c <= screen_cols; ++c) {
            const std::uint8_t attr = s.at(r, c).attr;
            if (attr == normal_attr) {
                line += normal_letter;
                continue;
            }
            auto found = letter_of.find(attr);
            if (found == letter_of.end()) {
                // The map's size before the insertion is the index: the first attribute met gets
                // A, the second B.
                const char letter = letters[letter_of.size() % 26];
                found = letter_of.emplace(attr, letter).first;
                legend += std::string(1, letter) + "=" + hex(attr) + " ";
            }
            line += found->second;
        }
        line.erase(line.find_last_not_of(normal_letter) + 1);
        out << row_label(r) << line << "\n";
    }
    // Drops the space after the last entry. A screen wholly in normal colours has no entries, and
    // pop_back on an empty string is undefined.
    if (!legend.empty()) legend.pop_back();
    out << "legend " << legend << "\n";
    return out.str();
}

bool read_golden(const std::string& name, GoldenScreen& g, std::string& error) {
    std::ifstream in(path_of(name));
    if (!in) {
        error = "no file " + path_of(name);
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // With 25 rows this is 53: the cursor line, the glyph rows, the "attributes" line, the
    // attribute rows and the legend. The fixed indexes below rely on this count.
    const std::size_t expected_lines = 1 + screen_rows + 1 + screen_rows + 1;
    if (lines.size() != expected_lines) {
        error = path_of(name) + ": " + std::to_string(lines.size()) + " lines";
        return false;
    }
    char shown[16] = {};
    std::sscanf(lines[0].c_str(), "cursor %d,%d %15s", &g.cursor_row, &g.cursor_col, shown);
    g.cursor_visible = std::string(shown) == "shown";
    std::map<char, std::uint8_t> attr_of{{normal_letter, normal_attr}};
    // Skips the word "legend". Each item then reads like "A=1f": the letter at index 0, the hex
    // digits from index 2.
    std::istringstream legend(lines.back().substr(lines.back().find(' ') + 1));
    for (std::string item; legend >> item;)
        attr_of[item[0]] = static_cast<std::uint8_t>(std::strtol(item.substr(2).c_str(), nullptr, 16));
    g.rows.clear();
    // Rows were trimmed of trailing normal cells, so cells past the end of a stored row keep this
    // value.
    g.attrs.assign(screen_rows, std::vector<std::uint8_t>(screen_cols, normal_attr));
    for (int r = 0; r < screen_rows; ++r) {
        g.rows.push_back(lines[static_cast<std::size_t>(1 + r)].substr(3));
        const std::string a = lines[static_cast<std::size_t>(2 + screen_rows + r)].substr(3);
        for (std::size_t c = 0; c < a.size() && c < screen_cols; ++c) g.attrs[static_cast<std::size_t>(r)][c] = attr_of[a[c]];
    }
    return true;
}

::testing::AssertionResult matches_golden(const std::string& name, const ScreenModel& s) {
    const std::string got = golden_text(s);
    if (updating()) {
        std::ofstream(path_of(name)) << got;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path_of(name));
    if (!in)
        return ::testing::AssertionFailure() << "no golden file " << path_of(name)
                                             << " (make them with GUIDE_UPDATE_GOLDEN=1)";
    std::stringstream want;
    want << in.rdbuf();
    if (want.str() == got) return ::testing::AssertionSuccess();
    std::istringstream a(want.str());
    std::istringstream b(got);
    auto failure = ::testing::AssertionFailure();
    failure << name << " differs from its golden file (GUIDE_UPDATE_GOLDEN=1 remakes it):\n";
    // Lines are paired by position, not aligned. Both strings start empty on each pass, so when
    // one text ends first its side shows as an empty line until the other ends too.
    for (;;) {
        std::string wa;
        std::string gb;
        const bool more_a = static_cast<bool>(std::getline(a, wa));
        const bool more_b = static_cast<bool>(std::getline(b, gb));
        if (!more_a && !more_b) break;
        if (wa != gb) failure << "- " << wa << "\n+ " << gb << "\n";
    }
    return failure;
}

// Names are compared with file stems, so they carry no ".txt". Files with another extension are
// kept.
void remove_stale_golden_files(const std::vector<std::string>& names) {
    if (!updating()) return;
    for (const auto& entry : std::filesystem::directory_iterator(GUIDE_GOLDEN_DIR)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".txt" && std::find(names.begin(), names.end(), name) == names.end())
            std::filesystem::remove(entry.path());
    }
}

std::vector<std::pair<std::string, ScreenModel>> golden_tour_screens() {
    std::vector<std::pair<std::string, ScreenModel>> out;
    {
        // Title, menu, each section's pages, back at the menu, a wrong entry, quit.
        const Tour tour = program_tour("remedies");
        const std::vector<ScreenModel>& w = tour.screens;
        // This index walks the tour in step with its key presses, so each screen not kept must
        // still be counted. With a one-character code the first section skips screen 2 and its
        // first page is screen 3.
        std::size_t i = 0;
        out.emplace_back("remedies_title", w.at(i++));
        out.emplace_back("remedies_menu", w.at(i++));
        for (const TreatmentSection& section : treatment_sections) {
            i += section.code.size();  // the entry as it is typed
            for (std::size_t k = 1; k <= section.pages.size(); ++k)
                out.emplace_back("remedies_section" + std::string(section.code) + "_page" + two_digits(k), w.at(i++));
            ++i;  // the menu again
        }
        ++i;  // "x" typed
        out.emplace_back("remedies_notice", w.at(i++));
        out.emplace_back("remedies_end", w.back());
    }
    {
        const Tour tour = program_tour("recap");
        const std::vector<ScreenModel>& w = tour.screens;
        out.emplace_back("recap_title", w.at(0));
        // The first and last screens are the title and the end, so five screens give pages 1 to 3.
        // Writing k + 1 < size avoids an unsigned size - 2 wrapping on a short tour.
        for (std::size_t k = 1; k + 1 < w.size(); ++k) out.emplace_back("recap_page" + two_digits(k), w[k]);
        out.emplace_back("recap_end", w.back());
    }
    return out;
}
