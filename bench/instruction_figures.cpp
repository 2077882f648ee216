// Instructions per page turn: guide_page_turns under valgrind at two
// counts of page turns; the difference of the instructions over the
// difference of the turns leaves out start-up. It does not move with the
// machine's load, as the timings do.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_rows.h"

namespace {

// Instructions of the whole run of `turns` page turns; negative when
// valgrind is missing or did not report. `tunables`, when not empty, is
// the C library's GLIBC_TUNABLES for the run.
double instructions(long turns, const std::string& tunables = "") {
    const std::string env = tunables.empty() ? "" : "GLIBC_TUNABLES=" + tunables + " ";
    const std::string command = env + "valgrind --tool=callgrind --callgrind-out-file=/dev/null " +
                                program("guide_page_turns") + " " + std::to_string(turns) + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    char line[1024];
    double count = -1;
    while (std::fgets(line, sizeof line, out)) {
        const char* at = std::strstr(line, "Collected :");
        if (at) count = std::atof(at + std::strlen("Collected :"));
    }
    return pclose(out) == 0 ? count : -1;
}

// One page turn's instructions: the difference over the difference of turns.
double per_turn(long few, long many, const std::string& tunables = "") {
    const double base = instructions(few, tunables);
    const double all = base < 0 ? -1 : instructions(many, tunables);
    return all < 0 ? -1 : (all - base) / double(many - few);
}

// The processor features the C library may be told to leave unused, as on
// older processors: the row masks and the redraw floor then take their
// baseline forms, and the library its own.
constexpr const char* without_avx2 = "glibc.cpu.hwcaps=-AVX2";
constexpr const char* without_avx2_popcnt = "glibc.cpu.hwcaps=-AVX2,-POPCNT";

}  // namespace

BenchRows instruction_rows(const BenchOptions& o) {
    const long few = 0;
    const long many = o.short_form ? 40 : 1000;
    const double base = instructions(few);
    const double all = base < 0 ? -1 : instructions(many);
    if (all < 0) return {{Target::PageTurnInstructions, 0, false, "valgrind not found or failed"}};
    const double turn = (all - base) / double(many - few);
    std::printf("%-44s %10.0f   (%ld page turns: %.0f; %ld: %.0f)\n", "instructions per page turn", turn, many, all,
                few, base);
    if (!o.short_form) {
        std::printf("%-44s %10.0f\n", "  without AVX2 (the C library told so)", per_turn(few, many, without_avx2));
        std::printf("%-44s %10.0f\n", "  without AVX2 or POPCNT", per_turn(few, many, without_avx2_popcnt));
    }
    std::printf("\n");
    return {{Target::PageTurnInstructions, turn, true, "STANDARD MEDICAL's pages in a loop, as on xterm"}};
}
