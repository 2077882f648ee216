// Where no screen can be drawn: into a pipe or a file the chapter comes as
// plain text; on a terminal that cannot place its cursor, line by line in
// the terminal's own line mode, which the program leaves as it found it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "golden_screen.h"
#include "launcher.h"
#include "pty_child.h"
#include "tmux_session.h"

namespace {

using e2e::TempDir;

// The text rows of a golden page screen (rows 2 to 19 that carry text), in
// order: what a reader of the plain text or the lines must find.
std::vector<std::string> golden_page_rows(const std::string& name) {
    GoldenScreen g;
    std::string error;
    EXPECT_TRUE(read_golden(name, g, error)) << error;
    std::vector<std::string> rows;
    for (std::size_t r = 1; r < 19 && r < g.rows.size(); ++r)
        if (!g.rows[r].empty()) rows.push_back(g.rows[r]);
    return rows;
}

std::string two_digits(int k) { return std::string(k < 10 ? "0" : "") + std::to_string(k); }

// Names of the golden page screens of a program, in the order the plain
// text gives them.
std::vector<std::string> page_names(const std::string& program) {
    std::vector<std::string> names;
    if (program == "recap") {
        for (int k = 1; k <= 4; ++k) names.push_back("recap_page" + two_digits(k));
        return names;
    }
    const int pages[] = {4, 2, 1, 19, 4};
    for (int s = 1; s <= 5; ++s)
        for (int k = 1; k <= pages[s - 1]; ++k)
            names.push_back("remedies_section" + std::to_string(s) + "_page" + two_digits(k));
    return names;
}

// Every row of every page in `names`, each on a line of its own, found in
// `text` in order from `from`; the position after the last, or npos.
std::size_t find_pages_in_order(const std::string& text, const std::vector<std::string>& names, std::size_t from,
                                const std::string& label) {
    for (const std::string& name : names) {
        for (const std::string& row : golden_page_rows(name)) {
            const std::size_t at = text.find("\n" + row + "\n", from);
            if (at == std::string::npos) {
                ADD_FAILURE() << label << ": " << name << " lacks, in order: " << row;
                return std::string::npos;
            }
            from = at + row.size() + 1;
        }
    }
    return from;
}

// No control byte but the line end.
bool plain_bytes(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return false;
    return true;
}

int run_shell(const std::string& line) {
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PlainTextE2E, PipeOrFileGetsTheWholeChapter) {
    struct Case {
        const char* program;
        const char* command;  // P: the program, OUT: the file it ends in
    };
    const Case cases[] = {
        {"remedies", "P | cat > OUT"},
        {"remedies", "P > OUT"},
        {"recap", "P > OUT"},
        {"recap", "env TERM=dumb P | cat > OUT"},
        {"remedies", "env -u TERM P > OUT"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string command = c.command;
        command.replace(command.find('P'), 1, program_path(c.program));
        command.replace(command.find("OUT"), 3, dir.file("out"));
        // Keys waiting on standard input are not read: the file gets none of them.
        const std::string line = "echo q | " + command + " 2> " + dir.file("err");
        const std::string label = std::string(c.program) + ": " + c.command;
        EXPECT_EQ(run_shell(line), 0) << label;
        const std::string out = e2e::read_file(dir.file("out"));
        EXPECT_EQ(e2e::read_file(dir.file("err")), "") << label;
        EXPECT_TRUE(plain_bytes(out)) << label;
        const std::string heading = std::string(c.program) == "recap" ? "Chapter V\nSUMMARY\n" : "Chapter IV\nTREATMENT MENU II\n";
        EXPECT_EQ(out.substr(0, heading.size()), heading) << label;
        EXPECT_NE(find_pages_in_order(out, page_names(c.program), 0, label), std::string::npos);
        if (std::string(c.program) == "recap") {
            const std::string end = "\n\nEND OF CHAPTER V (SUMMARY)\n";
            EXPECT_EQ(out.substr(out.size() - std::min(out.size(), end.size())), end) << label;
        }
    }
    // Each section under its name before its first page, in the menu's order.
    TempDir dir;
    ASSERT_EQ(run_shell(program_path("remedies") + " > " + dir.file("out")), 0);
    const std::string out = e2e::read_file(dir.file("out"));
    std::size_t at = 0;
    for (const char* name : {"HYPNOSIS", "INDIRECT HYPNOTIC", "KAI-MEN", "STANDARD MEDICAL", "VITAMINS"}) {
        at = out.find("\n\n" + std::string(name) + "\n\nPAGE 1\n", at);
        ASSERT_NE(at, std::string::npos) << name;
    }
}

TEST(PlainTextE2E, AFailedWriteEndsWithStatusOne) {
    TempDir dir;
    EXPECT_EQ(run_shell(program_path("recap") + " > /dev/full 2> " + dir.file("err")), 1);
    EXPECT_EQ(e2e::read_file(dir.file("err")), "recap: standard output: No space left on device\n");
}

// The chapter through a pager on a real terminal: its first lines at the
// top, and at the end (G) the last page's last row.
TEST(PlainTextE2E, ThroughLess) {
    if (std::string why = missing_tool("less", "less"); !why.empty()) GTEST_SKIP() << why;
    TmuxSession t("env LESS= LESSHISTFILE=- sh -c '" + program_path("remedies") + " | less'");
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(1) == "Chapter IV" && s.row(2) == "TREATMENT MENU II"; }))
        << t.screen().dump();
    EXPECT_EQ(t.screen().row(5), "HYPNOSIS") << t.screen().dump();
    t.send_text("G");
    const std::vector<std::string> last = golden_page_rows("remedies_section5_page04");
    ASSERT_FALSE(last.empty());
    ASSERT_TRUE(t.wait_for([&](const TermScreen& s) { return s.row(24) == last.back(); })) << t.screen().dump();
    t.send_text("q");
}

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// An 8-bit locale of our own, built once: the system has UTF-8 ones only.
std::string latin1_locale_dir() {
    static const std::string dir = [] {
        const std::string path = "/tmp/guide-e2e-latin1";
        const std::string made = path + "/en_US.ISO-8859-1";
        if (!e2e::file_exists(made + "/LC_CTYPE") &&
            run_shell("mkdir -p " + path + " && localedef -i en_US -f ISO-8859-1 " + made + " 2> /dev/null") != 0)
            return std::string();
        return path;
    }();
    return dir;
}

struct LineCase {
    const char* label;
    std::vector<std::string> env;
};

std::vector<LineCase> line_cases() {
    std::vector<LineCase> cases = {
        {"TERM=dumb", {"TERM=dumb"}},
        {"Emacs' shell", {"TERM=dumb", "INSIDE_EMACS=29.1,comint"}},
        {"TERM unset", {"TERM"}},
        {"terminfo without cursor addressing", {"TERM=tty33"}},
    };
    if (const std::string dir = latin1_locale_dir(); !dir.empty())
        cases.push_back({"8-bit locale", {"TERM=dumb", "LOCPATH=" + dir, "LC_ALL=en_US.ISO-8859-1"}});
    return cases;
}

// What each line-mode run must show: no escape sequence, no bell, and the
// terminal's mode as it was.
void expect_plain_run(const PtyChild& p, const std::string& label) {
    EXPECT_EQ(p.output.find('\x1b'), std::string::npos) << label;
    EXPECT_EQ(p.output.find('\a'), std::string::npos) << label;
    EXPECT_TRUE(same_mode(p.initial_mode, p.mode())) << label;
}

TEST(LineModeE2E, RemediesFromTitleThroughASectionAndOut) {
    for (const LineCase& c : line_cases()) {
        PtyChild p({program_path("remedies")}, c.env);
        const std::string& label = c.label;
        ASSERT_TRUE(p.read_until_text("Chapter IV\r\nTREATMENT MENU II\r\n\r\nPress Enter to start")) << label << p.output;
        p.send("\r");
        ASSERT_TRUE(p.read_until_text("Number ?     >>")) << label << p.output;
        EXPECT_NE(p.output.find(" (5)  VITAMINS\r\n"), std::string::npos) << label;
        // A wrong entry: the notice in words; in the 8-bit locale a letter of its own.
        const bool latin1 = std::string(label) == "8-bit locale";
        p.send(latin1 ? "\xe9\r" : "x\r");
        ASSERT_TRUE(p.read_until_text("PLEASE TRY AGAIN\r\nPress Enter to continue")) << label << p.output;
        p.send("\r");
        ASSERT_TRUE(p.read_until([](const std::string& o) { return count_of(o, "Number ?     >>") == 2; })) << label;
        // The terminal's own erase (DEL) and kill (Ctrl-U) keys edit the entry.
        p.send("2\x7f" "55\x15" "1\r");
        const std::size_t section_start = p.output.size();
        for (int page = 1; page <= 3; ++page) {
            ASSERT_TRUE(p.read_until([&](const std::string& o) {
                return count_of(o.substr(section_start), "Press Enter to continue") == static_cast<std::size_t>(page);
            })) << label << " page " << page << p.output;
            p.send("\r");
        }
        ASSERT_TRUE(p.read_until_text("Press Enter to return to the menu")) << label << p.output;
        p.send("\r");
        ASSERT_TRUE(p.read_until([](const std::string& o) { return count_of(o, "Number ?     >>") == 3; })) << label;
        p.send("q\r");
        const int status = p.wait_exit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label << " status " << status;
        expect_plain_run(p, label);
        // The pages, each under its label, as the screens show them.
        std::string text = p.output.substr(section_start);
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
        find_pages_in_order(text, {"remedies_section1_page01", "remedies_section1_page02", "remedies_section1_page03",
                                   "remedies_section1_page04"},
                            0, label);
        EXPECT_NE(text.find("\nPAGE 4\n"), std::string::npos) << label;
    }
}

// TERM=dumb from the title through every section, each page in order, and out.
TEST(LineModeE2E, RemediesReadFromStartToEnd) {
    PtyChild p({program_path("remedies")}, {"TERM=dumb"});
    ASSERT_TRUE(p.read_until_text("Press Enter to start")) << p.output;
    p.send("\r");
    const int pages[] = {4, 2, 1, 19, 4};
    for (int section = 1; section <= 5; ++section) {
        const std::size_t menus = static_cast<std::size_t>(section);
        ASSERT_TRUE(p.read_until([&](const std::string& o) { return count_of(o, "Number ?     >>") == menus; }))
            << section;
        const std::size_t start = p.output.size();
        p.send(std::to_string(section) + "\r");
        for (int page = 1; page <= pages[section - 1]; ++page) {
            const std::size_t prompts = static_cast<std::size_t>(page);
            ASSERT_TRUE(p.read_until([&](const std::string& o) {
                const std::string part = o.substr(start);
                return count_of(part, "Press Enter to continue") + count_of(part, "Press Enter to return") == prompts;
            })) << section << " page " << page;
            p.send("\r");
        }
        std::string text = p.output.substr(start);
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
        std::vector<std::string> names;
        for (int page = 1; page <= pages[section - 1]; ++page)
            names.push_back("remedies_section" + std::to_string(section) + "_page" + two_digits(page));
        find_pages_in_order(text, names, 0, "section " + std::to_string(section));
    }
    ASSERT_TRUE(p.read_until([](const std::string& o) { return count_of(o, "Number ?     >>") == 6; }));
    p.send("q\r");
    const int status = p.wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_plain_run(p, "every section");
}

TEST(LineModeE2E, RecapToItsEnd) {
    PtyChild p({program_path("recap")}, {"TERM=dumb"});
    ASSERT_TRUE(p.read_until_text("Press Enter to start")) << p.output;
    p.send("\r");
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(p.read_until([&](const std::string& o) {
            return count_of(o, "Press Enter to continue") == static_cast<std::size_t>(page);
        })) << p.output;
        p.send("\r");
    }
    ASSERT_TRUE(p.read_until_text("END OF CHAPTER V (SUMMARY)\r\n\r\nPress Enter to end")) << p.output;
    p.send("\r");
    const int status = p.wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_plain_run(p, "recap");
    // The cleared screen it ends on says nothing: the shell's prompt follows the echoed Enter.
    const std::string end = "Press Enter to end\r\n";
    EXPECT_EQ(p.output.substr(p.output.size() - std::min(p.output.size(), end.size())), end);
}

// Answers from a pipe, with the lines on the terminal: nothing echoes them,
// so the program ends each answered prompt's line itself.
TEST(LineModeE2E, AnswersFromAPipe) {
    PtyChild p({"sh", "-c", "printf '\\n3\\n\\nq\\n' | exec " + program_path("remedies")}, {"TERM=dumb"});
    const int status = p.wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << p.output;
    EXPECT_NE(p.output.find("Press Enter to start\r\n\r\nPAGE 1\r\n"), std::string::npos) << p.output;
    EXPECT_NE(p.output.find("Number ?     >>\r\n\r\nPAGE 1\r\n"), std::string::npos) << p.output;
    EXPECT_NE(p.output.find("K'AI MEN"), std::string::npos) << p.output;
    EXPECT_EQ(count_of(p.output, "Number ?     >>"), 2u) << p.output;
    EXPECT_EQ(p.output.substr(p.output.size() - std::min<std::size_t>(p.output.size(), 17)), "Number ?     >>\r\n");
    expect_plain_run(p, "answers from a pipe");
}

TEST(LineModeE2E, BreakAndEndOfInputEndWithStatusZero) {
    struct Case {
        const char* label;
        const char* keys;      // at the menu
        const char* then;      // what must show next
        const char* last_key;  // after it, if any
    };
    const Case cases[] = {
        {"Ctrl-C, then Enter", "\x03", "*Break*\r\nHit any key to return to system\r\n", "\r"},
        {"Ctrl-C twice", "\x03", "*Break*\r\nHit any key to return to system\r\n", "\x03"},
        {"Ctrl-\\, then Enter", "\x1c", "*Break*\r\nHit any key to return to system\r\n", "\r"},
        {"Ctrl-D", "\x04", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        PtyChild p({program_path("remedies")}, {"TERM=dumb"});
        ASSERT_TRUE(p.read_until_text("Press Enter to start")) << c.label << p.output;
        p.send("\r");
        ASSERT_TRUE(p.read_until_text("Number ?     >>")) << c.label << p.output;
        p.send(c.keys);
        if (c.then != nullptr) {
            ASSERT_TRUE(p.read_until_text(c.then)) << c.label << p.output;
            p.send(c.last_key);
        }
        const int status = p.wait_exit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.label << " status " << status;
        expect_plain_run(p, c.label);
    }
}

}  // namespace
