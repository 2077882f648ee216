// The key-reading loop: bytes from the keyboard into the key pump, waits as
// long as the pump says, signals acted on between keys; and the hand-back
// of the keyboard with no answer left for whatever reads it next.
#pragma once

#include "console.h"
#include "key_pump.h"
#include "posix_terminal_state.h"

// The next key (or key press), after the signals that came meanwhile.
Key next_key(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit);

// Before the terminal is handed back (at the end, before a stop): while
// answers to the program's questions may still come, asks for device
// attributes, which every terminal answers after everything asked before,
// and reads until that answer (at most reply_wait_limit_ms); then discards
// the input left. Keys meanwhile are dropped. With nothing outstanding it
// costs nothing.
void consume_replies(PosixTerminal& term, const ScreenModel& screen);
