// The one tour of each program, played on the in-memory console: its keys,
// the screen shown before each key and at the end, and every frame shown
// (waits, bells and the end) in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console.h"

// The keys of the remedies tour from the menu on: every section to its end,
// a wrong entry, `extra_entry` as a second wrong entry when it is not empty,
// and quit.
std::vector<Key> menu_tour_keys(const std::string& extra_entry = "");

struct Tour {
    std::vector<Key> keys;
    std::vector<ScreenModel> screens;  // before each key, then the last: keys.size() + 1
    std::vector<ScreenModel> frames;   // every screen shown: at each wait, each bell and the end
};

// "remedies": title, every section to its end, a wrong entry, quit.
// "recap": title, the four pages, the end.
Tour program_tour(std::string_view program);

// The frames of each program's tour.
inline std::vector<ScreenModel> remedies_tour() { return program_tour("remedies").frames; }
inline std::vector<ScreenModel> recap_tour() { return program_tour("recap").frames; }
