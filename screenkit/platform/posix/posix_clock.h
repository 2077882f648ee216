// The clock the POSIX back end reads.
#pragma once

// CLOCK_MONOTONIC in milliseconds. Async-signal-safe.
long long now_ms();
