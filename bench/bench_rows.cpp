// The table of targets and the helpers the families share.
#include "bench_rows.h"

#include <algorithm>
#include <cstdio>

namespace {

bool met(const TargetSpec& s, double v) { return s.at_most ? v <= s.limit : v >= s.limit; }

}  // namespace

// Goes through the table of targets rather than the rows, so the output keeps the table's order
// whatever order the families ran in. Two rows for one target would both print and both count.
bool print_rows(const BenchRows& rows, const BenchOptions& options) {
    std::printf("\n%-80s %10s %10s  %s\n", "target", "measured", "target", options.short_form ? "measured" : "met");
    bool all = true;
    for (const TargetSpec& s : targets) {
        bool seen = false;
        for (const BenchRow& r : rows) {
            if (r.target != s.target) continue;
            seen = true;
            const std::string limit = std::string(s.at_most ? "<= " : ">= ") + fmt(s.format, s.limit);
            // A row that was not measured fails in either form. The short form passes a measured
            // one whatever its value, since it never reaches met.
            const bool ok = r.measured && (options.short_form || met(s, r.value));
            std::printf("%-80s %10s %10s  %s\n", s.figure, r.measured ? fmt(s.format, r.value).c_str() : "-",
                        limit.c_str(), !r.measured ? "NOT MEASURED" : options.short_form ? "yes" : ok ? "yes" : "NO");
            if (!r.note.empty()) std::printf("    %s\n", r.note.c_str());
            all = all && ok;
        }
        // A family left out on purpose (--no-fuzz, --only) has no row; any
        // other missing row is a fault of the benchmark.
        if (!seen && !options.only && !(s.target == Target::FuzzRate && !options.fuzz)) {
            std::printf("%-80s %10s %10s  %s\n", s.figure, "-", "", "NO ROW");
            all = false;
        }
    }
    return all;
}

// Takes its own copy, so sorting leaves the caller's run order alone. An even count gives the
// upper of the middle two: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string program(const char* name) { return std::string(GUIDE_BIN_DIR) + "/" + name; }

// The format must take exactly one double; text beyond 63 characters is cut.
std::string fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Pairs the runs by index, so both lists must come from the same runs, at least one. The ratio is
// not that of the median times: ours 1, 4, 3 against 1, 2, 3 gives ratios 1, 2, 1 and so 1, while
// the medians 3 and 2 would give 1.5.
RatioFigures summarise(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    RatioFigures f;
    f.ratio = median(ratios);
    f.ratio_min = *std::min_element(ratios.begin(), ratios.end());
    f.ratio_max = *std::max_element(ratios.begin(), ratios.end());
    f.ours_ms = median(ours);
    f.theirs_ms = median(theirs);
    return f;
}

void print_ratio_figures(const char* name, const RatioFigures& f) {
    std::printf("%-44s %10.3f %10.3f %10.3f %8.2f-%.2f%s\n", name, f.ours_ms, f.theirs_ms, f.ratio, f.ratio_min,
                f.ratio_max, f.in_step ? "" : "  (byte counts drifted)");
}
