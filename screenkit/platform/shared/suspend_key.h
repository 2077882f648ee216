// Ctrl-Z where there is no job control to come back from a stop (keys from
// a pipe, SIGTSTP ignored, Windows): an ordinary control key.
#pragma once

#include "keys.h"

inline constexpr std::uint32_t suspend_byte = 0x1A;

constexpr Key without_job_control(Key key) {
    return key.code == KeyCode::Suspend ? Key{KeyCode::Control, suspend_byte} : key;
}
