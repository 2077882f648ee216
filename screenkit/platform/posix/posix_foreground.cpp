// The terminal's foreground process group, and whether ours can get it.
#include "posix_foreground.h"

#include <unistd.h>

#include <cstdio>

namespace {

// Parents looked at, at most, on the way up.
constexpr int max_ancestors = 64;

// The parent of `pid`; 0 when it cannot be told.
pid_t parent_of(pid_t pid) {
#ifdef __linux__
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) return 0;
    // pid (name) state ppid: the name may hold anything but the last ')'.
    char buf[512];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* close = nullptr;
    for (const char* p = buf; *p != '\0'; ++p)
        if (*p == ')') close = p;
    int ppid = 0;
    if (close == nullptr || std::sscanf(close + 1, " %*c %d", &ppid) != 1) return 0;
    return static_cast<pid_t>(ppid);
#else
    (void)pid;
    return 0;
#endif
}

// A group is orphaned when no member has a parent in another group of the
// same session: then no shell can give it the terminal or continue it. The
// program's own line of parents is what is looked at; where a parent's
// parent cannot be told, the group counts as not orphaned (it waits).
bool group_orphaned() {
    const pid_t group = getpgrp();
    const pid_t session = getsid(0);
    pid_t pid = getppid();
    for (int i = 0; i < max_ancestors && pid > 0; ++i) {
        const pid_t parent_group = getpgid(pid);
        if (parent_group < 0) return true;  // gone, or in another session
        if (parent_group != group) return getsid(pid) != session;
        pid = parent_of(pid);
    }
    return false;
}

}  // namespace

Ownership terminal_ownership(const PosixTerminal& term) {
    const int fd = term.shared.mode_fd;
    if (fd < 0) return Ownership::Foreground;
    const pid_t owner = tcgetpgrp(fd);
    if (owner < 0 || owner == getpgrp()) return Ownership::Foreground;
    return group_orphaned() ? Ownership::Orphaned : Ownership::Background;
}
