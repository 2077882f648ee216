// The speed of the line-editor fuzz target, run as CI runs it, when it has
// been built in build-fuzz.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_rows.h"

namespace {

// Inputs per second; negative when the target is not built or did not run.
double fuzz_rate(int seconds) {
    namespace fs = std::filesystem;
    const fs::path source(GUIDE_SOURCE_DIR);
    const fs::path target = source / "build-fuzz" / "fuzz_line_editor";
    if (!fs::exists(target)) return -1;
    char dir[] = "/tmp/guide-fuzz-XXXXXX";
    if (!mkdtemp(dir)) return -1;
    for (const auto& seed : fs::directory_iterator(source / "fuzz" / "corpus" / "line_editor"))
        fs::copy_file(seed.path(), fs::path(dir) / seed.path().filename());
    const std::string command = target.string() + " -max_total_time=" + std::to_string(seconds) +
                                " -max_len=1024 -print_final_stats=1 " + dir + " 2>&1";
    const auto t0 = Clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    char line[1024];
    double units = -1;
    while (std::fgets(line, sizeof line, out))
        if (std::strncmp(line, "stat::number_of_executed_units:", 31) == 0) units = std::atof(line + 31);
    pclose(out);
    const double elapsed = ms_since(t0) / 1000;
    fs::remove_all(dir);
    return units < 0 ? -1 : units / elapsed;
}

}  // namespace

BenchRows fuzz_rows(const BenchOptions& o) {
    const double rate = fuzz_rate(o.fuzz_seconds);
    if (rate < 0)
        return {{Target::FuzzRate, 0, false,
                 "build it first: cmake --preset fuzz && cmake --build --preset fuzz"}};
    return {{Target::FuzzRate, rate, true, std::to_string(o.fuzz_seconds) + " s from the seeds"}};
}
