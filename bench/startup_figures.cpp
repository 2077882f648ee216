// Start-up: remedies to its complete title screen on a pty, against cat
// writing the same bytes.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "pty_program.h"
#include "renderer.h"
#include "screen_cost.h"
#include "tour.h"

namespace {

constexpr const char* title_marker = "P R O G R A M";


// The bytes remedies writes up to its complete first screen: what it wrote
// before the probe, matched against the title drawn by the renderer.
std::string first_screen_bytes() {
    PtyProgram p;
    pty_start(p, {program("remedies")}, false, true);
    pty_read_until(p, title_marker);
    pty_drain(p, 300);
    pty_finish(p);
    const ScreenModel title = remedies_tour().front();
    std::size_t end = std::string::npos;
    TerminalCaps rep_ascii;
    rep_ascii.rep = true;
    for (const TerminalCaps& caps : {TerminalCaps{}, rep_ascii, xterm_caps()}) {
        static Renderer r;
        r.caps = caps;
        renderer_invalidate(r);
        const std::string frame(render(r, title));
        const std::size_t at = p.seen.find(frame);
        if (at != std::string::npos) end = std::min(end, at + frame.size());
    }
    if (end == std::string::npos) {
        std::printf("  (the first screen did not match the renderer's; timing all %zu bytes before quiet)\n",
                    p.seen.size());
        return p.seen;
    }
    return p.seen.substr(0, end);
}

// Until the first screen's last byte came: the stand-in terminal's answer
// to the probe that may come in the same read is not the program's start
// (its write would also wake the program while the clock still ran).
double time_start(const std::vector<std::string>& argv, bool raw_first, std::size_t bytes) {
    const auto t0 = Clock::now();
    PtyProgram p;
    p.keep = false;
    pty_start(p, argv, raw_first, true);
    pty_read_to(p, bytes);
    const double ms = std::chrono::duration<double, std::milli>(p.last_read - t0).count();
    pty_finish(p);
    return ms;
}

RatioFigures startup_figures(const BenchOptions& o) {
    const std::string screen = first_screen_bytes();
    char path[] = "/tmp/guide-bench-XXXXXX";
    const int fd = mkstemp(path);
    (void)!write(fd, screen.data(), screen.size());
    close(fd);
    std::vector<double> ours_all, cat_all;
    for (int run = 0; run < o.timing_runs; ++run) {
        std::vector<double> ours, cat;
        for (int i = 0; i < o.samples_per_run; ++i) {
            ours.push_back(time_start({program("remedies")}, false, screen.size()));
            cat.push_back(time_start({"cat", path}, true, screen.size()));
        }
        ours_all.push_back(median(ours));
        cat_all.push_back(median(cat));
    }
    unlink(path);
    return summarise(ours_all, cat_all);
}

}  // namespace

BenchRows startup_rows(const BenchOptions& o) {
    const RatioFigures start = startup_figures(o);
    std::printf("%-44s %10s %10s %10s %12s\n", "start-up to the title screen (ms)", "remedies", "cat", "ratio", "runs");
    print_ratio_figures("median of run medians", start);
    std::printf("\n");
    return {{Target::StartUp, start.ratio, true, ""}};
}
