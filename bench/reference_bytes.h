// What other ways of drawing the tour's screens send: ncurses on a pty, and
// a naive renderer that clears and redraws every screen.
#pragma once

#include <cstddef>
#include <vector>

#include "console.h"

std::size_t ncurses_bytes(const std::vector<ScreenModel>& frames);
std::size_t naive_bytes(const std::vector<ScreenModel>& frames);
