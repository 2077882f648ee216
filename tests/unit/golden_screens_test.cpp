// Every screen of both programs' tours against its golden file in
// tests/data/screens. After a reviewed change of a page, remake the files
// with `cmake --build build --target golden_screens` (GUIDE_UPDATE_GOLDEN=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "golden_screen.h"

namespace {

TEST(GoldenScreens, EveryTourScreenMatchesItsFile) {
    std::vector<std::string> names;
    for (const auto& [name, screen] : golden_tour_screens()) {
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << "two screens named " << name;
        names.push_back(name);
        EXPECT_TRUE(matches_golden(name, screen));
    }
    remove_stale_golden_files(names);
}

}  // namespace
