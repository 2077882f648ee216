// Stops, background continues and kills from an interactive shell: the
// program touches the terminal only while it is in the foreground.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "e2e_helpers.h"
#include "launcher.h"
#include "pty_child.h"

namespace {

using e2e::TempDir;

// Ended: gone, or a zombie its shell has not waited for yet.
bool process_ended(pid_t pid) {
    const std::string stat = e2e::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && stat.compare(paren + 1, 2, " Z") == 0);
}

bool process_gone(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (process_ended(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Runs `line` at the shell's prompt and waits for `marker` to be created.
void run_and_wait(TmuxSession& t, const TempDir& dir, const std::string& line, const std::string& marker) {
    t.send_text(line + "; touch " + dir.file(marker));
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for([&](const TermScreen&) { return e2e::file_exists(dir.file(marker)); }))
        << line << "\n" << t.screen().dump();
}

TEST(JobControlE2E, StopBackgroundForegroundThenKill) {
    if (std::string why = missing_tool("dash", "dash"); !why.empty()) GTEST_SKIP() << why;
    struct Shell {
        const char* command;
        const char* kill;  // dash signals a stopped job without continuing it
    };
    for (Shell sh : {Shell{"bash --norc --noprofile -i", "kill %1"}, Shell{"dash -i", "kill %1; kill -CONT %1"}}) {
        const char* shell = sh.command;
        TempDir dir;
        TmuxSession t(std::string("env PS1='$ ' ") + shell);
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(1).find('$') != std::string::npos; }))
            << t.screen().dump();
        ASSERT_NO_FATAL_FAILURE(run_and_wait(t, dir, "stty -g > " + dir.file("before"), "m0"));
        t.send_text("clear; sh -c 'echo $$ > " + dir.file("pid") + "; exec " + program_path("remedies") + "'");
        t.send_keys({"Enter"});
        e2e::open_menu(t);
        const pid_t pid = e2e::program_pid(dir);
        t.send_text("5");
        t.send_keys({"C-z"});
        ASSERT_TRUE(t.wait_for_text("Stopped")) << shell << "\n" << t.screen().dump();
        // Continued in the background, it waits without touching the
        // terminal (a mode change there would stop it again).
        ASSERT_NO_FATAL_FAILURE(run_and_wait(t, dir, "clear; bg", "m1"));
        ASSERT_NO_FATAL_FAILURE(run_and_wait(t, dir, "jobs > " + dir.file("jobs"), "m2"));
        EXPECT_NE(e2e::read_file(dir.file("jobs")).find("Running"), std::string::npos)
            << shell << ": " << e2e::read_file(dir.file("jobs"));
        EXPECT_FALSE(e2e::menu_waiting(t.screen())) << shell << "\n" << t.screen().dump();
        t.send_text("fg");
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) {
            return e2e::menu_waiting(s) || s.row(17) == "Number ?     >>5";
        })) << shell << "\n" << t.screen().dump();
        // Stopped again, then killed from the shell: it ends at once, by the signal.
        t.send_keys({"C-z"});
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.contains("Stopped"); })) << t.screen().dump();
        ASSERT_NO_FATAL_FAILURE(run_and_wait(t, dir, std::string("clear; ") + sh.kill, "m3"));
        EXPECT_TRUE(process_gone(pid)) << shell << ": the job stayed stopped\n" << t.screen().dump();
        ASSERT_NO_FATAL_FAILURE(run_and_wait(t, dir, "stty -g > " + dir.file("after"), "m4"));
        EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after"))) << shell;
    }
}

// The state letter of /proc/<pid>/stat: T when stopped.
char process_state(pid_t pid) {
    const std::string stat = e2e::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

pid_t parent_of(pid_t pid) {
    const std::string stat = e2e::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(stat.c_str() + paren + 4));
}

// The program under a parent that waits for it: a stop must stop the whole
// job, or the parent waits on and the shell never gets the terminal back.
TEST(JobControlE2E, AStopStopsTheWholeJobUnderEveryParent) {
    struct Case {
        const char* parent;   // how the interactive shell starts it; RUN runs the program
        bool from_outside;    // a SIGTSTP sent to the program, not the Ctrl-Z key
        const char* after;    // what the parent writes after the program ended, or ""
    };
    const Case cases[] = {
        {"RUN", false, ""},
        {"sh -c 'RUN; echo after-sh'", false, "after-sh"},
        {"sh -c 'RUN; echo after-sh'", true, "after-sh"},
        {"make -s -f MAKEFILE", false, "after-make"},
        {"/usr/bin/time -o TIMES RUN", false, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string run = dir.file("run");
        {
            std::FILE* f = std::fopen(run.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(("#!/bin/sh\necho $$ > " + dir.file("pid") + "\nexec " + program_path("remedies") + "\n").c_str(), f);
            std::fclose(f);
            f = std::fopen(dir.file("Makefile").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(("all:\n\t" + run + "\n\t@echo after-make\n").c_str(), f);
            std::fclose(f);
            ASSERT_EQ(chmod(run.c_str(), 0755), 0);
        }
        std::string line = c.parent;
        auto put = [&](const std::string& name, const std::string& value) {
            if (std::size_t at = line.find(name); at != std::string::npos) line.replace(at, name.size(), value);
        };
        put("RUN", run);
        put("MAKEFILE", dir.file("Makefile"));
        put("TIMES", dir.file("times"));
        const std::string label = std::string(c.parent) + (c.from_outside ? " (kill -TSTP)" : " (Ctrl-Z)");

        TmuxSession t("env PS1='$ ' bash --norc --noprofile -i");
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(1).find('$') != std::string::npos; }))
            << t.screen().dump();
        t.send_text("clear; " + line);
        t.send_keys({"Enter"});
        e2e::pass_title(t);
        e2e::wait_menu(t);
        const pid_t pid = e2e::program_pid(dir);
        t.send_text("5");
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>5"; })) << t.screen().dump();
        if (c.from_outside) {
            ASSERT_EQ(kill(pid, SIGTSTP), 0);
        } else {
            t.send_keys({"C-z"});
        }
        ASSERT_TRUE(t.wait_for_text("Stopped")) << label << "\n" << t.screen().dump();
        EXPECT_EQ(process_state(pid), 'T') << label;
        EXPECT_EQ(process_state(parent_of(pid)), parent_of(pid) == t.pane_pid() ? 'S' : 'T')
            << label << ": the parent stopped with the program";
        t.send_text("clear; fg");
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for([](const TermScreen& s) { return s.row(17) == "Number ?     >>5"; }))
            << label << "\n" << t.screen().dump();
        t.send_keys({"BSpace"});
        t.send_text("q");
        t.send_keys({"Enter"});
        ASSERT_TRUE(process_gone(pid)) << label << "\n" << t.screen().dump();
        t.send_text("echo end-$?");
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text("end-0")) << label << "\n" << t.screen().dump();
        if (c.after[0] != '\0') {
            EXPECT_TRUE(t.screen().contains(c.after)) << label << "\n" << t.screen().dump();
        }
    }
}

// The signal mask of /proc/<pid>/status's line `field` (SigCgt: caught).
unsigned long long signal_mask(pid_t pid, const std::string& field) {
    const std::string status = e2e::read_file("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find(field + ":");
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + field.size() + 1, nullptr, 16);
}

// Started where the terminal is not its own, the program touches nothing of
// it: in the background it waits for the foreground, and a terminating
// signal meanwhile ends it at once; under timeout from a script (which
// gives it a process group of its own) it ends when the time is up; in an orphaned group, which can never
// have the terminal, it refuses with one line. Either way no byte goes to
// the screen, the tty's mode stays as it was and the shell goes on.
TEST(JobControlE2E, StartedOffTheForeground) {
    const struct {
        const char* name;
        const char* line;    // PROG is the program
        const char* signal;  // sent once it waits, with kill -SIG %1; "": none
        const char* after;   // what the shell then shows
    } cases[] = {
        {"in the background, then SIGTERM", "PROG & echo pid=$!", "TERM", "after-143"},
        {"in the background, then SIGHUP", "PROG & echo pid=$!", "HUP", "after-129"},
        {"under timeout, from a script", "sh -c 'timeout 1 PROG; echo after-$?'", "", "after-124"},
        {"in an orphaned group", "( (sleep 0.3; exec PROG) </dev/tty & ); sleep 1; echo after-orphan", "",
         "remedies: the terminal belongs to another job; run it in the foreground\r\nafter-orphan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyChild p({"bash", "--norc", "--noprofile", "--noediting", "-i"}, {"PS1=PROMPT$ ", "HISTFILE=/dev/null"});
        ASSERT_TRUE(p.read_until_text("PROMPT$ "));
        // The echo's text differs from the command's: the mode comes before "mode-42".
        p.send("stty -g; echo mode-$((6*7))\r");
        ASSERT_TRUE(p.read_until_text("mode-42\r\nPROMPT$ "));
        const std::size_t mode_at = p.output.rfind("echo mode-$((6*7))\r\n") + 20;
        const std::string mode_before = p.output.substr(mode_at, p.output.find("\r\n", mode_at) - mode_at);
        const std::size_t from = p.output.size();
        std::string line = c.line;
        line.replace(line.find("PROG"), 4, program_path("remedies"));
        p.send(line + "\r");
        if (c.signal[0] != '\0') {
            const std::regex echoed("pid=([0-9]+)");
            std::string pid_text;
            ASSERT_TRUE(p.read_until([&](const std::string& out) {
                const std::string shell = out.substr(from);
                std::smatch m;
                if (!std::regex_search(shell, m, echoed)) return false;
                pid_text = m[1].str();
                return true;
            }));
            const pid_t pid = std::stoi(pid_text);
            // Waiting: its handlers in place, asleep (not stopped by a mode change).
            ASSERT_TRUE(p.read_until(
                [&](const std::string&) {
                    return (signal_mask(pid, "SigCgt") & (1ULL << (SIGTERM - 1))) != 0 && process_state(pid) == 'S';
                },
                10.0))
                << "state " << process_state(pid);
            p.send(std::string("kill -") + c.signal + " %1; wait %1; echo after-$?\r");
            EXPECT_TRUE(process_gone(pid)) << "ended at once";
        }
        ASSERT_TRUE(p.read_until([&](const std::string& out) {
            const std::size_t at = out.find(c.after, from);
            return at != std::string::npos && out.find("PROMPT$ ", at) != std::string::npos;
        }, 10.0)) << p.output.substr(from);
        p.send("stty -g; echo mode-$((6*7))\r");
        ASSERT_TRUE(p.read_until([&](const std::string& out) { return count_of(out, "mode-42\r\nPROMPT$ ") == 2; }))
            << p.output.substr(from);
        const std::string shell = p.output.substr(from);
        EXPECT_EQ(shell.find('\x1b'), std::string::npos) << "a byte of the program's on the screen:\n" << shell;
        EXPECT_NE(shell.find(mode_before), std::string::npos) << "the tty's mode changed:\n" << shell;
        p.send("exit\r");
        EXPECT_EQ(p.wait_exit(), 0);
    }
}

}  // namespace
