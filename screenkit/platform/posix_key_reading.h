// The key-reading loop: bytes from the keyboard into the decoder, waits
// bounded by a begun sequence and the probe, signals acted on between keys.
#pragma once

#include <optional>

#include "console.h"
#include "posix_terminal_state.h"

// The next key, after the signals that came meanwhile; with until_settled,
// nothing once the probe has its answers (or its time is up).
std::optional<Key> next_key(PosixTerminal& term, const ScreenModel& screen, bool until_settled);
