// Starting a process for a test: everything the child needs (argv, the
// environment, the program's full path) is built before fork, so the child
// runs only async-signal-safe calls: setsid, the terminal and descriptor
// set-up, the signal mask, execve.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// The full path of a program found on PATH (or the name itself when it has
// a slash); empty when there is none.
std::string find_on_path(std::string_view name);
inline bool tool_on_path(std::string_view name) { return !find_on_path(name).empty(); }
// Why a test cannot run without the tool `name` (in the Debian package
// `package`), as its skip says it; empty when the tool is on PATH. Every test
// that drives a tool of the host checks it so, as configure does.
inline std::string missing_tool(std::string_view name, std::string_view package) {
    if (tool_on_path(name)) return {};
    return std::string(name) + " is not installed (package " + std::string(package) + ")";
}

// The test's own environment with changes applied: "NAME=value" sets,
// "NAME" alone unsets.
std::vector<std::string> environment_with(const std::vector<std::string>& changes);

struct Launch {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH
    std::vector<std::string> env;   // the whole environment, NAME=value
    int stdin_fd = -1;              // -1: the test's own
    int stdout_fd = -1;
    int stderr_fd = -1;
    bool new_session = false;       // a session of its own; with a tty on stdin, its controlling terminal
};

// Forks and runs the launch; the child's pid, or -1 when fork fails. A
// child whose exec fails ends with status 127.
pid_t launch(const Launch& l);
