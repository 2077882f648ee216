// The screens of a full tour of each program, taken from the model: every
// screen shown before a wait, a bell or the end, in order.
#pragma once

#include <vector>

#include "console.h"

// remedies: title, every section to its end, a wrong entry, quit.
std::vector<ScreenModel> remedies_tour();
// recap: title, the four pages, the end.
std::vector<ScreenModel> recap_tour();
