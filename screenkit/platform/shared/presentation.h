// How a program shows the guide, chosen at start from what it was given.
#pragma once

#include <cstdint>

#include "caps_decision.h"

enum class Presentation : std::uint8_t {
    Refused,     // a standard descriptor is closed: one line of message, status 1
    FullScreen,  // a terminal that places the cursor
    Lines,       // a terminal that cannot: each screen as lines, entries as lines
    PlainText,   // a pipe or a file: the whole chapter as plain text
};

Presentation presentation_for(StartProblem problem);
