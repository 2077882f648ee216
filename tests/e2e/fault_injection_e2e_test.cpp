// The programs under failing system calls: with write cut short or refused
// (EAGAIN, EINTR) and read and poll interrupted at random, each tour still
// shows every screen of the model, the program ends with status 0 and the
// terminal's mode is restored. And on a real fault (SEGV, BUS, FPE, ILL) the
// terminal is restored and the status is the signal's.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e_helpers.h"
#include "host_tour.h"

namespace {

using e2e::TempDir;

// The fault library into the program only, not into the shell around it;
// a sanitizer run-time need not come first for it.
std::string under_faults(const TempDir& dir, const std::string& program, const std::string& settings) {
    return "env LD_PRELOAD=" + std::string(GUIDE_FAULTS_LIB) + " GUIDE_FAULT_LOG=" + dir.file("faults") +
           " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0 " + settings + " " +
           program_path(program);
}

struct FaultTour {
    const char* program;
    unsigned seed;
    bool every_kind;  // a tour long enough for every kind of fault to happen
};

void PrintTo(const FaultTour& c, std::ostream* os) { *os << c.program << " seed " << c.seed; }

class FaultyCalls : public ::testing::TestWithParam<FaultTour> {};

TEST_P(FaultyCalls, TourComesOutWholeAndTheModeIsRestored) {
    const FaultTour c = GetParam();
    TempDir dir;
    // No status shown: the last screen stays the program's own.
    TmuxSession t(e2e::wrapped(dir, under_faults(dir, c.program, "GUIDE_FAULT_SEED=" + std::to_string(c.seed)), false));
    std::string failure;
    const Tour tour = program_tour(c.program);
    const std::vector<TermScreen> shown = play_against_model(tmux_driver(t), tour, failure);
    ASSERT_EQ(shown.size(), tour.screens.size()) << failure;
    ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
    EXPECT_EQ(e2e::read_file(dir.file("rc")), "0\n") << e2e::read_file(dir.file("err"));
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
    // Faults happened: every kind of them on a long tour.
    const std::string faults = e2e::read_file(dir.file("faults"));
    ASSERT_FALSE(faults.empty()) << "no count of faults";
    int kinds_seen = 0;
    for (const char* kind : {"short_writes", "eagain_writes", "eintr_writes", "eintr_reads", "eintr_polls"})
        kinds_seen += faults.find(std::string(kind) + " 0\n") == std::string::npos ? 1 : 0;
    EXPECT_EQ(kinds_seen, c.every_kind ? 5 : kinds_seen) << faults;
    EXPECT_GT(kinds_seen, 0) << faults;
}

INSTANTIATE_TEST_SUITE_P(Tours, FaultyCalls,
                         ::testing::Values(FaultTour{"remedies", 1, true}, FaultTour{"remedies", 2, true},
                                           FaultTour{"recap", 3, false}, FaultTour{"recap", 4, false}),
                         [](const ::testing::TestParamInfo<FaultTour>& param_info) {
                             return std::string(param_info.param.program) + "_seed" +
                                    std::to_string(param_info.param.seed);
                         });

// The sanitizers take the fault signals for their own reports, so these
// cases run in builds without them.
#ifndef GUIDE_TEST_SANITIZED
struct FaultSignal {
    const char* name;
    int sig;
};

void PrintTo(const FaultSignal& c, std::ostream* os) { *os << c.name; }

class FaultSignals : public ::testing::TestWithParam<FaultSignal> {};

TEST_P(FaultSignals, RestoreTheTerminalAndEndWithTheSignalStatus) {
    const FaultSignal c = GetParam();
    TempDir dir;
    TmuxSession t(e2e::wrapped(dir, under_faults(dir, "remedies", std::string("GUIDE_FAULT_CRASH=") + c.name)));
    ASSERT_NO_FATAL_FAILURE(e2e::open_menu(t));
    t.send_text("!");  // read by the program, it faults
    ASSERT_TRUE(e2e::wait_done(t, dir)) << t.screen().dump();
    const std::string status = "rc=" + std::to_string(128 + c.sig);
    EXPECT_TRUE(t.screen().contains(status)) << status << "\n" << t.screen().dump();
    EXPECT_TRUE(t.screen().cursor_visible);
    EXPECT_EQ(e2e::read_file(dir.file("before")), e2e::read_file(dir.file("after")));
}

INSTANTIATE_TEST_SUITE_P(Signals, FaultSignals,
                         ::testing::Values(FaultSignal{"SEGV", SIGSEGV}, FaultSignal{"BUS", SIGBUS},
                                           FaultSignal{"FPE", SIGFPE}, FaultSignal{"ILL", SIGILL}),
                         [](const ::testing::TestParamInfo<FaultSignal>& param_info) {
                             return std::string(param_info.param.name);
                         });
#endif

}  // namespace
