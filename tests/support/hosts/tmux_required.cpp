// Every test in the end-to-end program drives tmux: without it each one is
// skipped, saying why, before its body runs. The program also marks what it
// starts as this build tree's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher.h"

namespace {

class TmuxRequired : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!tool_on_path("tmux")) GTEST_SKIP() << "tmux is not installed: the end-to-end tests need it";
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
