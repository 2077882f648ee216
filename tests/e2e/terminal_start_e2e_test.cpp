// Standard descriptors and terminal types the programs are started with:
// without a terminal to draw on they refuse with one line and touch
// nothing; with keys from elsewhere they work.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "pty_child.h"
#include "terminfo_fixture.h"

namespace {

using e2e::TempDir;

// A script for sh that runs `command` (which names the program as P) with
// its standard error in `err`, then records the status and the terminal
// mode before and after.
std::string start_script(const TempDir& dir, const std::string& program, const std::string& command) {
    std::string line = command;
    line.replace(line.find('P'), 1, program_path(program));
    return "stty -g > " + dir.file("before") + "\n" + line + " 2> " + dir.file("err") +
           "\nrc=$?\nstty -g > " + dir.file("after") + "\necho \"rc=$rc\"\necho $rc > " + dir.file("rc") +
           "\ntouch " + dir.file("done") + "\nstty -echo\nexec cat > /dev/null\n";
}

void run_script(TmuxSession& t, const TempDir& dir, const std::string& script) {
    std::FILE* f = std::fopen(dir.file("script").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(script.c_str(), f);
    std::fclose(f);
    t.send_text("sh " + dir.file("script"));
    t.send_keys({"Enter"});
}

// A pipe or a file gets plain text and a terminal that cannot place the
// cursor the lines (no_screen_e2e_test.cpp); only a closed descriptor
// refuses the start.
TEST(TerminalStartE2E, ClosedDescriptorNoStart) {
    struct Case {
        const char* command;
        const char* reason;
    };
    const Case cases[] = {
        {"P <&-", "standard input is closed"},
        {"P >&-", "standard output is closed"},
        {"env TERM=dumb P <&-", "standard input is closed"},
        {"P <&- > OUT", "standard input is closed"},
    };
    for (const char* program : {"remedies", "recap"}) {
        for (const Case& c : cases) {
            TempDir dir;
            // A shell waits at a prompt first, so that the pane's tty is set up as a user's.
            TmuxSession t("env PS1='$ ' sh");
            ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
            std::string command = c.command;
            if (std::size_t at = command.find("OUT"); at != std::string::npos) command.replace(at, 3, dir.file("out"));
            run_script(t, dir, start_script(dir, program, command));
            ASSERT_TRUE(e2e::wait_done(t, dir)) << c.command << "\n" << t.screen().dump();
            const std::string label = std::string(program) + ": " + c.command;
            EXPECT_EQ(e2e::read_file(dir.file("rc")), "1\n") << label;
            EXPECT_EQ(e2e::read_file(dir.file("err")), std::string(program) + ": " + c.reason + "\n") << label;
            EXPECT_EQ(e2e::read_file(dir.file("out")), "") << label << ": nothing written";
            TermScreen s = t.screen();
            EXPECT_EQ(s.row(2), "rc=1") << label << ": nothing drawn\n" << s.dump();
            EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after"))) << label;
        }
    }
}

// Entries of our own, found where the terminfo variables point (and in
// the home directory's .terminfo): one without cursor addressing gets the
// lines; one with it, or a TERM with no entry anywhere, the full screen.
TEST(TerminalStartE2E, TerminfoEntriesWithoutCursorAddressingGetTheLines) {
    namespace tf = terminfo_fixture;
    struct Case {
        const char* term;
        const char* variable;  // where the entry's directory is named
        const char* subdir;    // the entry's folder in it
        tf::Entry entry;
        bool lines;
    };
    tf::Entry no_cup;
    no_cup.cup = nullptr;
    tf::Entry extended_no_cup = no_cup;
    extended_no_cup.magic = tf::extended;
    tf::Entry extended_cup;
    extended_cup.magic = tf::extended;
    const Case cases[] = {
        {"guide-nocup", "TERMINFO", "g", no_cup, true},
        {"guide-nocup", "TERMINFO_DIRS", "67", extended_no_cup, true},  // the letter's hex digits
        {"guide-cup", "TERMINFO_DIRS", "g", extended_cup, false},
        {"guide-none", "TERMINFO", "x", no_cup, false},  // filed under another letter: no entry for the name
        {"guide-nocup", "HOME", "g", no_cup, true},      // in $HOME/.terminfo
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string label = std::string(c.term) + " in " + c.variable + "/" + c.subdir;
        const std::string folder = dir.file("ti/") + (std::string(c.variable) == "HOME" ? ".terminfo/" : "") + c.subdir;
        ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
        {
            const std::vector<std::uint8_t> bytes = tf::bytes(c.entry);
            std::FILE* f = std::fopen((folder + "/" + c.term).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        TmuxSession t("env PS1='$ ' sh");
        ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
        // In TERMINFO_DIRS an empty element after ours stands for the system's folders.
        const bool list = std::string(c.variable) == "TERMINFO_DIRS";
        const std::string env =
            "export " + std::string(c.variable) + "=" + dir.file("ti") + (list ? ":" : "") + " TERM=" + c.term + "\n";
        run_script(t, dir, env + start_script(dir, "recap", "P"));
        if (c.lines) {
            EXPECT_TRUE(t.wait_for_text("Press Enter to start")) << label << "\n" << t.screen().dump();
        } else {
            EXPECT_TRUE(t.wait_for_text("P R E S S   A N Y   K E Y")) << label << "\n" << t.screen().dump();
        }
    }
}

// A TERMINFO_DIRS of 100,000 colons names the system's folders 100,001
// times: each is searched once (two places in each: the letter and its hex
// digits), and so is the home folder's .terminfo.
TEST(TerminalStartE2E, EachTerminfoFolderIsSearchedOnce) {
    TempDir dir;
    const std::string count = dir.file("opens");
    // Output on a terminal, so the search runs; input closed, so the start
    // is refused after it, with status 1.
    PtyChild p({"sh", "-c", "exec " + program_path("remedies") + " 0<&-"},
               {"TERMINFO", "HOME=" + dir.path, "TERM=guide-no-such-term", "TERMINFO_DIRS=" + std::string(100000, ':'),
                std::string("LD_PRELOAD=") + GUIDE_FAULTS_LIB, "GUIDE_OPEN_LOG=" + count});
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << p.output;
    const std::string opens = e2e::read_file(count);
    ASSERT_FALSE(opens.empty());
    EXPECT_GE(std::stoul(opens), 2U) << "the search ran";
    EXPECT_LE(std::stoul(opens), 2U * 4U) << "home folder and three system folders, two places each";
}

TEST(TerminalStartE2E, EmptyInputEndsBelowTheFrame) {
    for (const char* program : {"remedies", "recap"}) {
        TempDir dir;
        TmuxSession t("env PS1='$ ' sh");
        ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
        run_script(t, dir, start_script(dir, program, "P < /dev/null"));
        ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
        TermScreen s = t.screen();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "1\n");
        EXPECT_EQ(e2e::read_file(dir.file("err")), std::string(program) + ": input closed\n");
        // The title's last row is its box's bottom, row 23; the shell goes
        // on below it.
        EXPECT_EQ(s.at(23, 1).ch, "╚") << s.dump();
        EXPECT_EQ(s.row(24), "rc=1") << s.dump();
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    }
}

TEST(TerminalStartE2E, KeysFromAPipeWorkAndCtrlZIsAKeyThere) {
    // Without a terminal keyboard there is no job control to come back
    // from a stop: 0x1A is a key like any other.
    struct Case {
        const char* program;
        const char* keys;
    };
    for (Case c : {Case{"remedies", "\\032q\\r"}, Case{"recap", "\\032\\032 \\032\\032"}}) {
        TempDir dir;
        TmuxSession t("env PS1='$ ' sh");
        ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
        run_script(t, dir, start_script(dir, c.program, std::string("printf '") + c.keys + "' | P"));
        ASSERT_TRUE(e2e::wait_done(t, dir)) << c.program << "\n" << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n") << c.program << "\n" << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("err")), "") << c.program;
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after"))) << c.program;
    }
}

}  // namespace
