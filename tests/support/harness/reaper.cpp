// Session members from /proc; the survivors killed by pid.
#include "reaper.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A file under /proc, read with read(2): a process that ends meanwhile makes
// the read fail (ESRCH), which a stream would throw for.
std::string proc_file(pid_t pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buf[1024];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Field 6 of /proc/PID/stat, after the command in parentheses.
pid_t session_of(pid_t pid) {
    const std::string stat = proc_file(pid, "stat");
    const std::size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos || close_paren + 2 > stat.size()) return -1;
    char state = 0;
    int ppid = 0, pgrp = 0, session = -1;
    if (std::sscanf(stat.c_str() + close_paren + 2, "%c %d %d %d", &state, &ppid, &pgrp, &session) != 4) return -1;
    return state == 'Z' ? -1 : session;  // a zombie has ended: its parent reaps it
}

std::string command_of(pid_t pid) {
    std::string cmd = proc_file(pid, "cmdline");
    for (char& c : cmd)
        if (c == '\0') c = ' ';
    return cmd;
}

}  // namespace

// Read with readdir, which throws nothing: this runs in destructors, while
// processes come and go under /proc.
std::vector<pid_t> session_members(pid_t sid) {
    std::vector<pid_t> out;
    if (sid <= 0) return out;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return out;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        if (session_of(static_cast<pid_t>(pid)) == sid) out.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return out;
}

std::vector<std::string> reap_session(pid_t sid, double grace_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(grace_s);
    std::vector<pid_t> members = session_members(sid);
    while (!members.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        members = session_members(sid);
    }
    std::vector<std::string> left;
    for (pid_t pid : members) {
        left.push_back(std::to_string(pid) + " " + command_of(pid));
        kill(pid, SIGKILL);
    }
    return left;
}
