// Why a program refuses to start or ends on its own, with the text each
// reason gets, and the one-line message "<program>: <reason>" that carries
// it to standard error. Both back ends take their texts from here.
#pragma once

#include <cstdint>

#include "byte_buffer.h"

// Why a program cannot draw on what it was given, checked before anything
// is opened or drawn.
enum class StartProblem : std::uint8_t {
    None,
    InputClosed,
    OutputClosed,
    OutputNotTerminal,
    NoTerminalType,        // TERM unset or empty
    CursorNotAddressable,  // TERM names a terminal that cannot move the cursor
};

// Why a program that has started ends with status 1 (or refuses to go on).
enum class EndReason : std::uint8_t {
    HandlersNotInstalled,     // a signal or control handler could not be installed
    StopHandlerNotInstalled,  // after a stop, the stop handler could not be put back
    NotForeground,            // the terminal belongs to another job, which cannot stop this one
    ModeNotSet,               // the terminal's mode could not be set, or did not stay set
    TerminalGone,             // the screen cannot be written
    InputClosed,              // the keyboard's input ended
    CannotWait,               // waiting for input failed
};

// The reason, as the tail of a one-line message ("remedies: <reason>").
const char* start_problem_text(StartProblem problem);
const char* end_reason_text(EndReason reason);

// The message line "<program>: <reason>" and a new line, cut to fit.
using MessageLine = ByteBuffer<256>;
MessageLine message_line(const char* program_name, const char* reason);
