// Every test in the end-to-end program drives tmux: without it each one is
// skipped, saying why, before its body runs.
#include <gtest/gtest.h>

#include "launcher.h"

namespace {

class TmuxRequired : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!tool_on_path("tmux")) GTEST_SKIP() << "tmux is not installed: the end-to-end tests need it";
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TmuxRequired);
    return true;
}();

}  // namespace
