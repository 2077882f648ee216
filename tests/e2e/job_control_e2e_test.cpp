// Stops, background continues and kills from an interactive shell: the
// program touches the terminal only while it is in the foreground.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_helpers.h"
#include "launcher.h"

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

}  // namespace
