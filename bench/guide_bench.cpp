// The benchmark: start-up, key latency, instructions per page turn, bytes,
// memory and fuzzing speed, one family of figures to a file, each row
// against the one table of targets (bench_rows.h). Exits non-zero when a
// target is missed; --short runs every family briefly and only checks that
// each figure can be measured (CI), --no-fuzz leaves the fuzz rate out,
// --only FAMILY runs one family.
#include <sched.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_rows.h"

namespace {

// The processor model, from /proc/cpuinfo; "unknown" where it has none.
std::string processor_model() {
    std::FILE* info = std::fopen("/proc/cpuinfo", "r");
    std::string model = "unknown";
    if (!info) return model;
    char line[512];
    while (std::fgets(line, sizeof line, info)) {
        if (std::strncmp(line, "model name", 10) != 0) continue;
        const char* colon = std::strchr(line, ':');
        if (colon) model = colon + 2;
        if (!model.empty() && model.back() == '\n') model.pop_back();
        break;
    }
    std::fclose(info);
    return model;
}

std::string load_average() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    double a = 0, b = 0, c = 0;
    if (!f) return "unknown";
    const int n = std::fscanf(f, "%lf %lf %lf", &a, &b, &c);
    std::fclose(f);
    return n == 3 ? fmt("%.2f ", a) + fmt("%.2f ", b) + fmt("%.2f", c) : "unknown";
}

// Keeps the benchmark, and the programs it starts (they inherit it), on the
// CPU it runs on. Spread over several, a key's time also holds a wake-up
// across cores whose cost changes with where the scheduler puts each
// process, run to run and contestant to contestant; on one, every
// contestant pays the same. The CPU, or -1 where it cannot be chosen.
int pin_to_one_cpu(int& allowed_count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    allowed_count = CPU_COUNT(&allowed);
    int cpu = sched_getcpu();
    if (cpu < 0 || !CPU_ISSET(cpu, &allowed))
        for (cpu = 0; cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed); ++cpu) {
        }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            options.only = argv[++i];
        } else if (std::strcmp(argv[i], "--no-fuzz") == 0) {
            options.fuzz = false;
        } else if (std::strcmp(argv[i], "--short") == 0) {
            options.short_form = true;
            options.timing_runs = 1;
            options.samples_per_run = 5;
            options.fuzz_seconds = 2;
        } else {
            std::fprintf(stderr, "usage: guide_bench [--short] [--no-fuzz] [--only FAMILY]\n");
            return 2;
        }
    }
    std::printf("processor: %s; %ld CPUs online; load average %s\n", processor_model().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), load_average().c_str());
    int cpus = 0;
    const int pinned_cpu = pin_to_one_cpu(cpus);
    if (pinned_cpu >= 0)
        std::printf("every timing on CPU %d (the benchmark may use %d), the programs it starts too\n\n", pinned_cpu,
                    cpus);
    else
        std::printf("timings on whatever CPUs the system picks: the benchmark could not keep to one\n\n");
    std::fflush(stdout);

    struct Family {
        const char* name;
        BenchRows (*rows)(const BenchOptions&);
    };
    static constexpr Family families[] = {{"startup", startup_rows},   {"latency", key_latency_rows},
                                          {"instructions", instruction_rows}, {"bytes", byte_rows},
                                          {"memory", memory_rows},     {"fuzz", fuzz_rows}};
    BenchRows rows;
    for (const Family& family : families) {
        if (options.only ? std::strcmp(options.only, family.name) != 0 : (family.rows == fuzz_rows && !options.fuzz)) continue;
        const BenchRows some = family.rows(options);
        rows.insert(rows.end(), some.begin(), some.end());
        std::fflush(stdout);
    }
    const bool ok = print_rows(rows, options);
    std::printf("\n%s\n", ok ? (options.short_form ? "every figure measured" : "every target met")
                              : (options.short_form ? "a figure could not be measured" : "a target was missed"));
    return ok ? 0 : 1;
}
