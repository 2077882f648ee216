// The benchmark's one table of targets, and the rows each family of figures
// returns against it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

enum class Target {
    StartUp,
    PageTurnTime,
    TypingTime,
    PageTurnVsLess,
    PageTurnBytesVsLess,
    PageTurnInstructions,
    TourBytesPlain,
    TourBytesRepeat,
    PeakMemory,
    Allocations,
    FuzzRate,
};

// One target: what is measured, how it prints, and the limit it must keep.
struct TargetSpec {
    Target target;
    const char* figure;
    const char* format;  // printf format of the measured value
    double limit;
    bool at_most;  // false: at least
};

inline constexpr TargetSpec targets[] = {
    {Target::StartUp, "start-up to the complete title screen, vs cat of the same bytes", "%.3fx", 1.0, true},
    {Target::PageTurnTime, "page turn (STANDARD MEDICAL, its pages and back), vs the replay", "%.3fx", 1.15, true},
    {Target::TypingTime, "typing one character at the menu, vs the replay", "%.3fx", 1.15, true},
    {Target::PageTurnVsLess, "page turn time, vs less paging the same pages", "%.3fx", 1.0, true},
    {Target::PageTurnBytesVsLess, "page turn bytes, vs less paging the same pages", "%.3fx", 1.0, true},
    // A third of the 93,400 counted before the renderer worked on words of cells.
    {Target::PageTurnInstructions, "instructions per page turn (model and renderer, valgrind)", "%.0f", 31000, true},
    {Target::TourBytesPlain, "remedies tour bytes vs ncurses, without the repeat sequence", "%.3fx", 0.95, true},
    // The renderer's bytes with the repeat known from the first screen. On
    // a pty the first screen never waits for the probe's answer: a round
    // trip there (about 0.1 ms) is more than start-up's margin over cat, so
    // the two targets could not both hold if it did. The row is measured
    // only when the probe was confirmed on a pty, and prints the pty's
    // figure beside it.
    {Target::TourBytesRepeat, "remedies tour bytes vs ncurses, the repeat sequence known from the first screen",
     "%.3fx", 0.80, true},
    {Target::PeakMemory, "peak resident memory, full tour (worse of the two programs), MiB", "%.3f", 2.0, true},
    {Target::Allocations, "heap allocations after start-up", "%.0f", 0, true},
    {Target::FuzzRate, "line-editor fuzz inputs per second", "%.0f", 10000, false},
};

// A figure against its target; not measured when `measured` is false (the
// note says why).
struct BenchRow {
    Target target;
    double value = 0;
    bool measured = true;
    std::string note;
};

using BenchRows = std::vector<BenchRow>;

// How long each family runs: the full benchmark, or the short form that
// only checks that every figure can be measured.
struct BenchOptions {
    bool short_form = false;
    bool fuzz = true;
    int timing_runs = 10;       // each latency figure: the median over this many runs ...
    int samples_per_run = 200;  // ... of the ratio of medians of this many samples
    int fuzz_seconds = 20;
    const char* only = nullptr;  // one family's name (--only): the other rows are left out
};

// Prints the table; returns whether every target was met (the short form:
// whether every figure was measured).
bool print_rows(const BenchRows& rows, const BenchOptions& options);

// ---- helpers the families share ------------------------------------------------

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}
double median(std::vector<double> v);
// A program of this build tree.
std::string program(const char* name);
std::string fmt(const char* format, double v);

// Ours against a reference over several runs: the median of the per-run
// ratios, their spread, and the median times.
struct RatioFigures {
    double ratio = 0;
    double ratio_min = 0;
    double ratio_max = 0;
    double ours_ms = 0;
    double theirs_ms = 0;
    bool in_step = true;  // key timings: every key brought the bytes learnt for it
};

RatioFigures summarise(const std::vector<double>& ours, const std::vector<double>& theirs);
void print_ratio_figures(const char* name, const RatioFigures& f);

// ---- the families ----------------------------------------------------------------

BenchRows startup_rows(const BenchOptions& options);
BenchRows key_latency_rows(const BenchOptions& options);
BenchRows instruction_rows(const BenchOptions& options);
BenchRows byte_rows(const BenchOptions& options);
BenchRows memory_rows(const BenchOptions& options);
BenchRows fuzz_rows(const BenchOptions& options);
