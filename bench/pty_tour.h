// A whole tour of one program on a pty, the stand-in terminal confirming
// or denying the repeat probe.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

struct PtyTour {
    std::size_t bytes = 0;
    int probes = 0;
};

// The keys of the program's tour as a terminal sends them.
std::string tour_keys(const char* name);

// `before_last_key` sees the program's pid just before the key that ends it.
PtyTour pty_tour(const char* name, bool repeats, const std::function<void(pid_t)>& before_last_key = {});
