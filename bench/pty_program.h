// A program on a fresh 80x25 pty, read the way a terminal reads it: every
// byte counted, and its repeat probe answered.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "probe_responder.h"

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;
    ProbeResponder probe{true};
    std::size_t bytes = 0;  // read so far
    bool keep = true;       // whether to keep what is read in `seen`
    std::string seen;
    // When the last bytes came: before the probe's answer to them went out.
    std::chrono::steady_clock::time_point last_read{};
};

// Starts argv with TERM=xterm-256color in a UTF-8 locale; `raw_first` puts
// the pty in raw mode before, as a shell would leave it for cat. `repeats`:
// whether the stand-in terminal confirms the repeat probe.
void pty_start(PtyProgram& p, const std::vector<std::string>& argv, bool raw_first, bool repeats);
// Reads what arrives within timeout_ms; the count, 0 on a timeout or the end.
std::size_t pty_read(PtyProgram& p, int timeout_ms);
// Reads until `total` bytes have arrived in all; false after 5 s without.
bool pty_read_to(PtyProgram& p, std::size_t total);
// Reads until `marker` has been seen; false after 5 s without.
bool pty_read_until(PtyProgram& p, std::string_view marker);
// Reads until nothing arrives for quiet_ms; the count.
std::size_t pty_drain(PtyProgram& p, int quiet_ms);
void pty_write(PtyProgram& p, std::string_view bytes);
// Ends the program (a hang-up, then SIGTERM if it lingers) and returns its usage.
rusage pty_finish(PtyProgram& p);
