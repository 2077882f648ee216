// Ending what a test started: the processes of a terminal session, found by
// their session id (the tmux pane's or the pty child's pid), so that nothing
// a test ran is left on the machine and a program that outlives its
// terminal is caught by the test that started it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The processes whose session is `sid`, the leader included.
std::vector<pid_t> session_members(pid_t sid);

// Waits up to grace_s for the session's processes to end, then kills the
// ones left and returns them as "pid command" lines; empty when all ended
// in time.
inline constexpr double session_grace_s = 5.0;
std::vector<std::string> reap_session(pid_t sid, double grace_s = session_grace_s);
