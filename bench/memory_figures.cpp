// Memory: each program's peak resident set over a full tour on a pty, read
// from its own high-water mark before the last key, with what the resident
// set is made of; heap allocations after start-up.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_rows.h"
#include "chapter_screens.h"
#include "pty_tour.h"
#include "rendering_io.h"
#include "tour.h"
#include "treatment_menu.h"

namespace {

// The program's peak resident memory so far, from /proc: the rusage figure
// of a child would count the benchmark's own pages from before the exec.
long peak_rss_kib(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(status);
    return kib;
}

// The resident KiB of each mapping, by file (or [anon], [stack] ...) and
// permissions, largest first.
std::vector<std::pair<std::string, long>> resident_set(pid_t pid) {
    std::FILE* smaps = std::fopen(("/proc/" + std::to_string(pid) + "/smaps").c_str(), "r");
    std::map<std::string, long> kib;
    if (!smaps) return {};
    char line[512];
    std::string mapping;
    while (std::fgets(line, sizeof line, smaps)) {
        char range[64], perms[8], offset[32], dev[16], inode[32], path[400] = "";
        if (std::sscanf(line, "%63s %7s %31s %15s %31s %399s", range, perms, offset, dev, inode, path) >= 5 &&
            std::strchr(range, '-')) {
            std::string name = path[0] ? path : "[anon]";
            const std::size_t slash = name.rfind('/');
            if (slash != std::string::npos) name = name.substr(slash + 1);
            mapping = name + " " + perms;
        } else if (std::strncmp(line, "Rss:", 4) == 0) {
            kib[mapping] += std::atol(line + 4);
        }
    }
    std::fclose(smaps);
    std::vector<std::pair<std::string, long>> out(kib.begin(), kib.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

std::size_t allocations_after_startup() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k = {text_key(' ')};
        for (const Key& key : menu_tour_keys()) k.push_back(key);
        return k;
    }();
    static RenderingIo io(keys);
    static Console con;
    con.io = &io;
    show_title_screen(con, 4, " TREATMENT MENU II ", 22);
    const std::size_t before = allocation_count();
    run_treatment_menu(con);
    return allocation_count() - before;
}

}  // namespace

BenchRows memory_rows(const BenchOptions&) {
    long worst = 0;
    std::string worst_name;
    std::vector<std::pair<std::string, long>> worst_set;
    for (const char* name : {"remedies", "recap"})
        for (bool repeats : {true, false})
            pty_tour(name, repeats, [&](pid_t pid) {
                const long kib = peak_rss_kib(pid);
                if (kib < worst) return;
                worst = kib;
                worst_name = name;
                worst_set = resident_set(pid);
            });
    std::printf("peak resident memory: %ld KiB (%s); its resident set before the last key:\n", worst,
                worst_name.c_str());
    long rest = 0;
    for (const auto& [mapping, kib] : worst_set) {
        if (kib >= 16) {
            std::printf("  %6ld KiB  %s\n", kib, mapping.c_str());
        } else {
            rest += kib;
        }
    }
    std::printf("  %6ld KiB  the other mappings\n\n", rest);
    const std::size_t allocations = allocations_after_startup();
    return {{Target::PeakMemory, double(worst) / 1024, worst > 0, worst > 0 ? "" : "no /proc status of the program"},
            {Target::Allocations, double(allocations), true, ""}};
}
