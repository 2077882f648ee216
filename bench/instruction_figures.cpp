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
// valgrind is missing or did not report.
double instructions(long turns) {
    const std::string command = "valgrind --tool=callgrind --callgrind-out-file=/dev/null " +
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

}  // namespace

BenchRows instruction_rows(const BenchOptions& o) {
    const long few = 0;
    const long many = o.short_form ? 40 : 1000;
    const double base = instructions(few);
    const double all = base < 0 ? -1 : instructions(many);
    if (all < 0) return {{Target::PageTurnInstructions, 0, false, "valgrind not found or failed"}};
    const double per_turn = (all - base) / double(many - few);
    std::printf("%-44s %10.0f   (%ld page turns: %.0f; %ld: %.0f)\n\n", "instructions per page turn", per_turn, many,
                all, few, base);
    return {{Target::PageTurnInstructions, per_turn, true, "STANDARD MEDICAL's pages in a loop, as on xterm"}};
}
