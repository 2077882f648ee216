// The clock the POSIX back end reads.
#pragma once

#include <ctime>

// CLOCK_MONOTONIC in milliseconds. Async-signal-safe.
inline long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
