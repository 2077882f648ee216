// Every signal that ends a process by default: the terminal is restored,
// the shell goes on below the frame, and the status is the signal's, under
// dash and bash. Signals ignored at start stay ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <ostream>
#include <string>
#include <tuple>

#include "e2e_helpers.h"
#include "launcher.h"
#include "pty_child.h"

namespace {

using e2e::TempDir;

struct SignalCase {
    const char* name;
    int sig;
    bool c_locale;         // run in the C locale, where the line-drawing set is used
    bool at_menu = false;  // sent while the menu's entry is edited, not at a page
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

int realtime(int offset) { return offset >= 0 ? SIGRTMIN + offset : SIGRTMAX + offset + 1; }

const SignalCase signal_cases[] = {
    {"TERM", SIGTERM, false}, {"HUP", SIGHUP, false},   {"QUIT", SIGQUIT, false},     {"INT", SIGINT, false},
    {"ABRT", SIGABRT, true},  {"USR1", SIGUSR1, true},  {"USR2", SIGUSR2, false},     {"ALRM", SIGALRM, false},
    {"VTALRM", SIGVTALRM, false}, {"PROF", SIGPROF, false}, {"XCPU", SIGXCPU, true}, {"POLL", SIGPOLL, false},
    {"SYS", SIGSYS, false},   {"TRAP", SIGTRAP, true},  {"PWR", SIGPWR, false},       {"STKFLT", SIGSTKFLT, false},
    {"XFSZ", SIGXFSZ, false}, {"PIPE", SIGPIPE, false}, {"RTMIN", -1, true},          {"RTMIN+3", -2, false},
    {"RTMAX", -3, false},
};

// The commonest signals once more at the menu, where the line editor waits.
const SignalCase menu_signal_cases[] = {
    {"TERM_at_menu", SIGTERM, false, true}, {"HUP_at_menu", SIGHUP, false, true},
    {"QUIT_at_menu", SIGQUIT, false, true}, {"INT_at_menu", SIGINT, false, true},
    {"ABRT_at_menu", SIGABRT, false, true},
};

int signal_number(const SignalCase& c) {
    if (c.sig == -1) return realtime(0);
    if (c.sig == -2) return realtime(3);
    if (c.sig == -3) return realtime(-1);
    return c.sig;
}

// Writes the wrapped run of `program` to a script, after `before`, and
// runs it with `shell`.
void start_wrapped(TmuxSession& t, const TempDir& dir, const std::string& shell, const std::string& program,
                   const std::string& before = "") {
    std::FILE* f = std::fopen(dir.file("script").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs((before + e2e::wrapped(dir, program) + "\n").c_str(), f);
    std::fclose(f);
    t.send_text("exec " + shell + " " + dir.file("script"));
    t.send_keys({"Enter"});
}

// Title, menu, then the one page of section 3, whose box ends on row 23.
void open_a_page(TmuxSession& t) {
    e2e::open_menu(t);
    t.send_text("3");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text("PRESS ANY KEY TO RETURN TO MENU")) << t.screen().dump();
}

// The row of the page's footer box bottom, whole, or 0.
int box_bottom_row(const TermScreen& s) {
    auto is = [](const TermCell& cell, const char* glyph, const char* line_char) {
        return cell.ch == glyph || (cell.line_set && cell.ch == line_char);
    };
    for (int r = 1; r <= s.rows; ++r)
        if (is(s.at(r, 1), "╚", "m") && is(s.at(r, 35), "═", "q") && is(s.at(r, 70), "╝", "j")) return r;
    return 0;
}

class SignalEnd : public testing::TestWithParam<std::tuple<const char*, SignalCase>> {};

TEST_P(SignalEnd, RestoresTheTerminalAndEndsWithTheSignalStatus) {
    const auto& [shell, c] = GetParam();
    if (std::string why = missing_tool(shell, shell); !why.empty()) GTEST_SKIP() << why;
    const int sig = signal_number(c);
    TempDir dir;
    TmuxSession t(std::string("env PS1='$ ' ") + (c.c_locale ? "LC_ALL=C LANG=C " : "") + "sh");
    ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
    start_wrapped(t, dir, shell, program_path("remedies"));
    if (c.at_menu) {
        ASSERT_NO_FATAL_FAILURE(e2e::open_menu(t));
    } else {
        ASSERT_NO_FATAL_FAILURE(open_a_page(t));
    }
    ASSERT_EQ(kill(e2e::program_pid(dir), sig), 0);
    ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
    TermScreen s = t.screen();
    const std::string status = "rc=" + std::to_string(128 + sig);
    int status_row = 0;
    for (int r = 1; r <= s.rows; ++r)
        if (s.row(r) == status) status_row = r;
    ASSERT_NE(status_row, 0) << s.dump();
    // The shell's messages may scroll the screen, but never write over it.
    const int bottom = box_bottom_row(s);
    if (!c.at_menu) {
        EXPECT_NE(bottom, 0) << "the frame's bottom row intact\n" << s.dump();
        EXPECT_GT(status_row, bottom) << s.dump();
    }
    EXPECT_FALSE(s.at(status_row, 1).line_set) << "ASCII selected again";
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
}

std::string case_name(const testing::TestParamInfo<SignalEnd::ParamType>& param_info) {
    std::string name = std::string(std::get<0>(param_info.param)) + "_" + std::get<1>(param_info.param).name;
    for (char& ch : name)
        if (ch == '+') ch = 'p';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnd,
                         testing::Combine(testing::Values("dash", "bash"), testing::ValuesIn(signal_cases)), case_name);
INSTANTIATE_TEST_SUITE_P(MenuSignals, SignalEnd,
                         testing::Combine(testing::Values("dash"), testing::ValuesIn(menu_signal_cases)), case_name);

TEST(SignalsE2E, SignalsIgnoredAtStartStayIgnored) {
    if (std::string why = missing_tool("dash", "dash"); !why.empty()) GTEST_SKIP() << why;
    for (const char* shell : {"dash", "bash"}) {
        TempDir dir;
        TmuxSession t("env PS1='$ ' sh");
        ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
        // Ignored by the shell, so ignored in every program it starts.
        start_wrapped(t, dir, shell, program_path("remedies"), "trap '' USR1 INT HUP ALRM\n");
        e2e::open_menu(t);
        const pid_t pid = e2e::program_pid(dir);
        for (int sig : {SIGUSR1, SIGINT, SIGHUP, SIGALRM}) ASSERT_EQ(kill(pid, sig), 0);
        // Still at the menu and editing: the signals did nothing.
        t.send_text("q");
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>q"; }))
            << shell << "\n" << t.screen().dump();
        t.send_keys({"Enter"});
        ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
        EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n") << shell;
    }
}

// The programs are built as this test is. Under the address sanitizer its
// run-time needs descriptors of its own, so a process this short of them
// cannot run at all and the case is left out of such a build.
#ifndef GUIDE_TEST_SANITIZED
TEST(SignalsE2E, WithoutRoomForAWakeUpPipeKeysAndSignalsStillWork) {
    if (std::string why = missing_tool("dash", "dash"); !why.empty()) GTEST_SKIP() << why;
    // Six descriptors, two of them taken: the three standard ones and the
    // reopened screen leave none for a pipe.
    TempDir dir;
    TmuxSession t("env PS1='$ ' sh");
    ASSERT_TRUE(t.wait_for_text("$")) << t.screen().dump();
    start_wrapped(t, dir, "dash", "prlimit --nofile=6 " + program_path("remedies") + " 3</dev/null 4</dev/null");
    e2e::open_menu(t);
    t.send_text("5");
    ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>5"; })) << t.screen().dump();
    ASSERT_EQ(kill(e2e::program_pid(dir), SIGTERM), 0);
    ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
    EXPECT_EQ(e2e::read_file(dir.file("rc")), "143\n");
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
}
#endif

#ifdef GUIDE_FAILING_SIGACTION
TEST(SignalsE2E, AHandlerThatCannotBeInstalledRefusesTheStart) {
    // Without its handler, that signal would leave the terminal in the
    // program's modes: the program refuses before it touches the terminal.
    for (int sig : {SIGTERM, SIGSEGV, SIGTSTP, SIGCONT}) {
        PtyChild child({program_path("remedies")},
                       {std::string("LD_PRELOAD=") + GUIDE_FAILING_SIGACTION,
                        "GUIDE_FAIL_SIGACTION=" + std::to_string(sig)});
        const int status = child.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << sig << ": " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1) << sig;
        EXPECT_EQ(child.output, "remedies: the signal handlers cannot be installed\r\n") << sig;
        EXPECT_NE(child.mode().c_lflag & ICANON, 0U) << sig << ": the tty's mode untouched";
    }
}
#endif

#ifdef GUIDE_FAILING_TCSETATTR
// The tty's mode, set at start and at every resume, is read back: a refused
// or silently dropped change ends the program with a message and the tty as
// it was, never a program running on in the shell's line mode.
TEST(SignalsE2E, AModeThatDoesNotTakeEndsTheProgram) {
    const struct {
        const char* name;
        const char* variable;
        int call;         // 1: the start's; 3: the resume's (after the stop's restore)
        bool at_resume;
    } cases[] = {
        {"refused at start", "GUIDE_FAIL_TCSETATTR", 1, false},
        {"dropped at start", "GUIDE_IGNORE_TCSETATTR", 1, false},
        {"refused at resume", "GUIDE_FAIL_TCSETATTR", 3, true},
        {"dropped at resume", "GUIDE_IGNORE_TCSETATTR", 3, true},
    };
    const std::string message = "remedies: the terminal's mode cannot be set\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe answered, so that the stop asks no last question.
        PtyChild child({program_path("remedies")},
                       {std::string("LD_PRELOAD=") + GUIDE_FAILING_TCSETATTR,
                        std::string(c.variable) + "=" + std::to_string(c.call)},
                       25, 80, ProbeReply::Repeats);
        if (c.at_resume) {
            ASSERT_TRUE(child.read_until_text("P R E S S")) << child.output;
            // A session of its own: the stop is discarded (an orphaned
            // group), and the program resumes at once.
            child.send("\x1a");
        }
        const int status = child.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        if (c.at_resume) {
            EXPECT_TRUE(child.output.ends_with(message)) << child.output;
        } else {
            EXPECT_EQ(child.output, message) << "nothing drawn before the refusal";
        }
        const struct termios mode = child.mode();
        EXPECT_EQ(mode.c_lflag, child.initial_mode.c_lflag) << "the tty's mode as it was";
        EXPECT_EQ(mode.c_iflag, child.initial_mode.c_iflag);
        EXPECT_EQ(mode.c_oflag, child.initial_mode.c_oflag);
    }
}
#endif

#ifdef GUIDE_FAILING_TCSETATTR
// A terminating signal after the mode was taken but before the first frame:
// nothing was drawn, so nothing moves (no cursor home, no fresh row); only
// the restore bytes go out, and the tty's mode comes back.
TEST(SignalsE2E, AnEndBeforeTheFirstFrameDrawsNothing) {
    PtyChild child({program_path("remedies")}, {std::string("LD_PRELOAD=") + GUIDE_FAILING_TCSETATTR,
                                                "GUIDE_TERM_AFTER_TCSETATTR=1"});
    const int status = child.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(child.output, "\x1b[m\x1b(B\x1b[?7h\x1b[?25h");
    EXPECT_EQ(child.mode().c_lflag, child.initial_mode.c_lflag);
}
#endif

#ifndef GUIDE_TEST_SANITIZED
TEST(SignalsE2E, AStackOverflowStillRestoresTheTerminal) {
    // The fault handler needs a stack of its own: on the overflowed one the
    // system cannot even start it, and the terminal would stay raw.
    PtyChild child({program_path("stack_overflow_child")});
    ASSERT_TRUE(child.read_until_text("taken")) << child.output;
    ASSERT_EQ(child.mode().c_lflag & ICANON, 0U) << "the program took the terminal";
    child.send("x");
    const int status = child.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_NE(child.output.find("\x1b[?25h"), std::string::npos) << "the cursor shown again";
    EXPECT_NE(child.mode().c_lflag & ICANON, 0U) << "the tty's mode restored";
    EXPECT_NE(child.mode().c_lflag & ECHO, 0U);
}
#endif

}  // namespace
