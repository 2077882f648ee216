// The screens of a full tour of each program, taken from the model: every
// screen shown before a wait, a bell or the end, in order.
#pragma once

#include <string>
#include <vector>

#include "console.h"

// The keys of the remedies tour from the menu on: every section to its end,
// a wrong entry, `extra_entry` as a second wrong entry when it is not empty,
// and quit.
std::vector<Key> menu_tour_keys(const std::string& extra_entry = "");

// remedies: title, every section to its end, a wrong entry, quit.
std::vector<ScreenModel> remedies_tour();
// recap: title, the four pages, the end.
std::vector<ScreenModel> recap_tour();
