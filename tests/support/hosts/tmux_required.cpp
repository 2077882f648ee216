// Every test in the end-to-end program drives tmux: without it each one is
// skipped, saying why, before its body runs. The program also marks what it
// starts as this build tree's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "launcher.h"

namespace {

class TmuxRequired : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (std::string why = missing_tool("tmux", "tmux"); !why.empty()) GTEST_SKIP() << why;
    }
};

// GUIDE_TEST_TREE marks every process the tests start, through the
// environment they inherit, so that CI finds any left behind
// (.ci/check-leftovers).
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TmuxRequired);
    setenv("GUIDE_TEST_TREE", GUIDE_BIN_DIR, 1);
    return true;
}();

}  // namespace
