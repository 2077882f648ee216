// The key-reading loop: bytes from the keyboard into the key pump, waits as
// long as the pump says, with the frame shown before any wait that may
// block; and the hand-back of the keyboard with no answer left for whatever
// reads it next.
#pragma once

#include "console.h"
#include "key_pump.h"
#include "posix_terminal_state.h"
#include "posix_write.h"

enum class ReadStatus {
    Key,          // `key`
    Look,         // a signal came, a reply or a time-out: look at the signals and the probe, then read on
    InputClosed,  // no key will come
    WaitFailed,   // waiting for input failed
    ShowFailed,   // the frame before a wait could not be sent: `write_end` says why
};

struct KeyRead {
    ReadStatus status = ReadStatus::Look;
    Key key{};
    WriteEnd write_end = WriteEnd::Done;
};

// What runs just before a wait that may block: the frame (and whatever else
// waits to be shown). Keys already read are all applied before it.
using BeforeWait = WriteEnd (*)(PosixTerminal& term, const ScreenModel& screen);

// The next key (or key press), or why there is none yet.
KeyRead read_key(PosixTerminal& term, const ScreenModel& screen, KeyUnit unit, BeforeWait before_wait);

// Before the terminal is handed back (at the end, before a stop): while
// answers to the program's questions may still come, asks for device
// attributes, which every terminal answers after everything asked before,
// and reads until that answer (at most the pump's reply_wait_ms); then
// discards the input left. Keys meanwhile are dropped. With nothing
// outstanding it costs nothing. Signalled when a terminating signal came.
WriteEnd consume_replies(PosixTerminal& term);
