// Session members from /proc; the survivors killed by pid.
#include "reaper.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// Field 6 of /proc/PID/stat, after the command in parentheses.
pid_t session_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    pid_t ppid = 0, pgrp = 0, session = -1;
    rest >> state >> ppid >> pgrp >> session;
    return state == "Z" ? -1 : session;  // a zombie has ended: its parent reaps it
}

std::string command_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : cmd)
        if (c == '\0') c = ' ';
    return cmd;
}

}  // namespace

std::vector<pid_t> session_members(pid_t sid) {
    std::vector<pid_t> out;
    if (sid <= 0) return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (session_of(pid) == sid) out.push_back(pid);
    }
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
