// The one fork-and-exec of the test support.
#include "launcher.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

std::string find_on_path(std::string_view name) {
    if (name.find('/') != std::string_view::npos) return access(std::string(name).c_str(), X_OK) == 0 ? std::string(name) : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (;;) {
        const std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        std::string candidate(dir.empty() ? "." : dir);
        candidate += '/';
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return "";
        dirs.remove_prefix(colon + 1);
    }
}

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

pid_t launch(const Launch& l) {
    std::string path = find_on_path(l.argv.at(0));
    if (path.empty()) path = l.argv[0];
    std::vector<std::string> args = l.argv;
    std::vector<std::string> env = l.env;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (l.new_session) {
        setsid();
        if (l.stdin_fd >= 0 && isatty(l.stdin_fd)) ioctl(l.stdin_fd, TIOCSCTTY, 0);
    }
    const int fds[3] = {l.stdin_fd, l.stdout_fd, l.stderr_fd};
    for (int target = 0; target < 3; ++target)
        if (fds[target] >= 0 && fds[target] != target) dup2(fds[target], target);
    // The programs start as from a shell: default dispositions, nothing blocked.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
}
