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

// The runs at two counts of turns; per_turn is negative when either failed.
struct TurnCounts {
    double few = -1;   // instructions at the lower count
    double many = -1;  // and at the higher
    double per_turn = -1;
};

TurnCounts count_turns(long few, long many, const std::string& tunables = "") {
    TurnCounts t;
    t.few = instructions(few, tunables);
    t.many = t.few < 0 ? -1 : instructions(many, tunables);
    if (t.many >= 0) t.per_turn = (t.many - t.few) / double(many - few);
    return t;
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
    const TurnCounts counts = count_turns(few, many);
    if (counts.per_turn < 0) return {{Target::PageTurnInstructions, 0, false, "valgrind not found or failed"}};
    std::printf("%-44s %10.0f   (%ld page turns: %.0f; %ld: %.0f)\n", "instructions per page turn", counts.per_turn,
                many, counts.many, few, counts.few);
    if (!o.short_form) {
        std::printf("%-44s %10.0f\n", "  without AVX2 (the C library told so)",
                    count_turns(few, many, without_avx2).per_turn);
        std::printf("%-44s %10.0f\n", "  without AVX2 or POPCNT", count_turns(few, many, without_avx2_popcnt).per_turn);
    }
    std::printf("\n");
    return {{Target::PageTurnInstructions, counts.per_turn, true, "STANDARD MEDICAL's pages in a loop, as on xterm"}};
}
