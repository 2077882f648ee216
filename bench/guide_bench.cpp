// Measures what the programs cost a terminal and a user, and prints each
// figure beside its target: bytes for a full tour against ncurses (with and
// without a confirmed repeat sequence), a page turn and a keystroke against
// a replay of the very bytes ours writes for each key (and, for comparison,
// cat echoing one byte and less paging the same pages), start-up against cat
// writing the same screen, peak memory, heap allocations after start-up and the speed of
// the line-editor fuzz target.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "chapter_screens.h"
#include "page.h"
#include "pty_program.h"
#include "reference_bytes.h"
#include "renderer.h"
#include "rendering_io.h"
#include "screen_cost.h"
#include "scripted_io.h"
#include "model_utf8.h"
#include "tour.h"
#include "treatment_menu.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each latency figure: the median over this many runs of the ratio of
// medians of this many samples, program and cat in the same run.
constexpr int timing_runs = 10;
constexpr int samples_per_run = 200;
// A key's answer is complete when nothing more arrives for this long (only
// while learning how many bytes each key brings).
constexpr int quiet_ms = 40;
constexpr int fuzz_seconds = 20;

constexpr const char* title_marker = "P R O G R A M";
constexpr const char* prompt_marker = "Number ?";

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string program(const char* name) { return std::string(GUIDE_BIN_DIR) + "/" + name; }

// ---- the table of targets ---------------------------------------------------------

struct Row {
    std::string figure;
    std::string measured;  // as printed; empty: not measured
    std::string target;
    bool met = false;
    std::string note;
};

std::vector<Row> rows;

std::string fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

void add_ratio_row(const std::string& figure, double value, double limit, const std::string& note = "") {
    rows.push_back({figure, fmt("%.3fx", value), fmt("<= %.2fx", limit), value <= limit, note});
}

void add_missing_row(const std::string& figure, const std::string& target, const std::string& note) {
    rows.push_back({figure, "", target, false, note});
}

void print_rows() {
    std::printf("\n%-80s %10s %10s  %s\n", "target", "measured", "target", "met");
    for (const Row& r : rows) {
        std::printf("%-80s %10s %10s  %s\n", r.figure.c_str(), r.measured.empty() ? "-" : r.measured.c_str(),
                    r.target.c_str(), r.measured.empty() ? "not measured" : r.met ? "yes" : "NO");
        if (!r.note.empty()) std::printf("    %s\n", r.note.c_str());
    }
}

// ---- bytes -----------------------------------------------------------------------

// The bytes keys bring to a terminal: characters as themselves, Enter as CR.
std::string key_bytes(const std::vector<Key>& keys) {
    std::string bytes;
    for (const Key& k : keys) bytes += k.code == KeyCode::Enter ? '\r' : static_cast<char>(k.value);
    return bytes;
}

struct PtyTour {
    std::size_t bytes = 0;
    int probes = 0;
    long max_rss_kib = 0;
};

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

// A whole tour on a pty, the stand-in terminal confirming or denying the
// repeat probe; the peak memory is read before the last key ends it. Key by
// key, each frame waited for, as a user reads each screen: keys typed ahead
// are applied together, before one frame.
PtyTour pty_tour(const char* name, const std::string& keys, bool repeats) {
    PtyProgram p;
    pty_start(p, {program(name)}, false, repeats);
    pty_read_until(p, title_marker);
    pty_drain(p, 100);  // the probe and its answer
    for (char k : keys.substr(0, keys.size() - 1)) {
        pty_write(p, std::string_view(&k, 1));
        pty_drain(p, quiet_ms);
    }
    pty_drain(p, 500);
    const long rss = peak_rss_kib(p.pid);
    pty_write(p, keys.substr(keys.size() - 1));
    pty_drain(p, 200);
    pty_finish(p);
    return {p.bytes, p.probe.probes(), rss};
}

std::size_t render_once(const ScreenModel& screen, const TerminalCaps& caps) {
    static Renderer r;
    r.caps = caps;
    renderer_invalidate(r);
    return render(r, screen).size();
}

void measure_bytes(long& peak_rss_kib) {
    const std::vector<ScreenModel> remedies_frames = remedies_tour();
    const std::vector<ScreenModel> recap_frames = recap_tour();
    struct Program {
        const char* name;
        const std::vector<ScreenModel>* frames;
        std::string keys;
    };
    const Program programs[] = {{"remedies", &remedies_frames, " " + key_bytes(menu_tour_keys())},
                                {"recap", &recap_frames, "     "}};
    std::printf("%-44s %10s %10s %10s %10s\n", "bytes for a full tour", "ours", "ncurses", "naive", "bound");
    // The targets are for the remedies tour, the long one; recap's figures
    // are printed beside it.
    double with_ratio = 0, without_ratio = 0;
    bool probed = false;
    for (const Program& p : programs) {
        const std::size_t n = ncurses_bytes(*p.frames);
        const std::size_t with = rendered_bytes(*p.frames, xterm_caps());
        const std::size_t without = rendered_bytes(*p.frames, TerminalCaps{});
        std::printf("%-44s %10zu %10zu %10zu %10zu\n", p.name, with, n, naive_bytes(*p.frames),
                    changed_cell_bytes(*p.frames));
        std::printf("%-44s %10.3f\n", "  renderer with the repeat sequence", double(with) / double(n));
        std::printf("%-44s %10zu %10.3f\n", "  renderer without it", without, double(without) / double(n));
        const PtyTour confirmed = pty_tour(p.name, p.keys, true);
        const PtyTour denied = pty_tour(p.name, p.keys, false);
        peak_rss_kib = std::max({peak_rss_kib, confirmed.max_rss_kib, denied.max_rss_kib});
        std::printf("%-44s %10zu %10.3f   probes answered: %d\n", "  on a pty, repeat confirmed", confirmed.bytes,
                    double(confirmed.bytes) / double(n), confirmed.probes);
        std::printf("%-44s %10zu %10.3f   probes answered: %d\n", "  on a pty, repeat ignored", denied.bytes,
                    double(denied.bytes) / double(n), denied.probes);
        const std::size_t title_plain = render_once(p.frames->front(), TerminalCaps{});
        const std::size_t title_rep = render_once(p.frames->front(), xterm_caps());
        std::printf("%-44s %10zu   (%zu with the repeat sequence)\n", "  first screen, drawn before any answer",
                    title_plain, title_rep);
        if (&p != &programs[0]) continue;
        probed = confirmed.probes > 0 && denied.probes > 0;
        with_ratio = double(probed ? confirmed.bytes : with) / double(n);
        without_ratio = double(probed ? denied.bytes : without) / double(n);
    }
    const std::string figure = "remedies tour bytes vs ncurses, ";
    if (probed) {
        add_ratio_row(figure + "without the repeat sequence", without_ratio, 0.95,
                      "on a pty, probe answered as ignored");
        add_ratio_row(figure + "with a confirmed repeat sequence", with_ratio, 0.80,
                      "on a pty, probe confirmed; the first screen goes out before the answer");
    } else {
        add_ratio_row(figure + "without the repeat sequence", without_ratio, 0.95,
                      "renderer alone: the program sent no probe");
        add_missing_row(figure + "with a confirmed repeat sequence", "<= 0.80x",
                        "no probe seen on the pty; renderer alone with the repeat: " + fmt("%.3fx", with_ratio));
    }
}

// ---- keys on a pty -----------------------------------------------------------------

// The answer each key of `keys` brings, learned by waiting for quiet.
std::vector<std::string> answers_per_key(PtyProgram& p, const std::string& keys) {
    std::vector<std::string> answers;
    const bool keep = p.keep;
    p.keep = true;
    for (char k : keys) {
        p.seen.clear();
        pty_write(p, std::string_view(&k, 1));
        pty_drain(p, quiet_ms);
        answers.push_back(p.seen);
    }
    p.keep = keep;
    p.seen.clear();
    return answers;
}

std::vector<std::size_t> sizes(const std::vector<std::string>& answers) {
    std::vector<std::size_t> n;
    for (const std::string& a : answers) n.push_back(a.size());
    return n;
}

// Times `want` keys, cycling through `keys`, from writing each until all its
// bytes have arrived; keys whose index is below `first_timed` in the cycle
// are sent but not timed.
struct KeyCycle {
    std::string keys;
    std::vector<std::size_t> bytes;
    std::size_t first_timed = 0;
};

// One program timed against others: its cycle of keys, and the bytes
// each key brings.
struct Contestant {
    PtyProgram* program = nullptr;
    const KeyCycle* cycle = nullptr;
    std::size_t next = 0;      // index in the cycle
    std::size_t total = 0;     // bytes expected so far
    std::vector<double> samples;
    bool in_step = true;
};

Contestant contestant(PtyProgram& program, const KeyCycle& cycle) {
    Contestant c;
    c.program = &program;
    c.cycle = &cycle;
    return c;
}

// Sends one key and waits for all its bytes; false when it was not timed.
bool time_one_key(Contestant& c) {
    const KeyCycle& cycle = *c.cycle;
    const std::size_t i = c.next;
    c.next = (c.next + 1) % cycle.keys.size();
    c.total += cycle.bytes[i];
    const auto t0 = Clock::now();
    pty_write(*c.program, std::string_view(&cycle.keys[i], 1));
    if (!pty_read_to(*c.program, c.total)) c.in_step = false;
    if (i < cycle.first_timed) return false;
    c.samples.push_back(ms_since(t0));
    return true;
}

// Times `want` keys of each contestant, interleaved key by key, so that a
// change in the machine's load meets all of them alike. Returns the medians.
std::vector<double> time_keys(std::vector<Contestant>& contestants, int want) {
    for (Contestant& c : contestants) {
        c.samples.clear();
        c.total = c.program->bytes;
    }
    for (bool more = true; more;) {
        more = false;
        for (Contestant& c : contestants) {
            if (static_cast<int>(c.samples.size()) >= want) continue;
            while (!time_one_key(c)) {
            }
            more = more || static_cast<int>(c.samples.size()) < want;
        }
    }
    std::vector<double> medians;
    for (Contestant& c : contestants) {
        // Finish the cycle, so that the next run starts where this one did.
        while (c.next != 0) time_one_key(c);
        if (pty_drain(*c.program, 5) != 0) c.in_step = false;  // more bytes than learnt
        medians.push_back(median(c.samples));
    }
    return medians;
}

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

// Starts remedies and brings it to the menu's prompt.
void to_menu(PtyProgram& p) {
    pty_start(p, {program("remedies")}, false, true);
    pty_read_until(p, title_marker);
    pty_drain(p, 100);
    pty_write(p, " ");
    pty_read_until(p, prompt_marker);
    pty_drain(p, 50);
    p.keep = false;
}

// A file the replay program reads: each answer as its length, a newline
// and its bytes.
std::string write_recording(const std::vector<std::string>& answers) {
    char path[] = "/tmp/guide-replay-XXXXXX";
    const int fd = mkstemp(path);
    std::string text;
    for (const std::string& a : answers) text += std::to_string(a.size()) + "\n" + a;
    (void)!write(fd, text.data(), text.size());
    close(fd);
    return path;
}

// Key timings of ours, of the replay of ours' answers, and of cat echoing
// one byte, interleaved run by run.
struct KeyFigures {
    RatioFigures replay;  // ours against the replay: the target
    RatioFigures cat;     // ours against cat, for comparison with earlier figures
    RatioFigures poll;    // the replay polling before each read, against the plain replay
    double bytes_per_key = 0;  // the timed keys' mean answer
};

KeyFigures key_figures(const std::string& keys, std::size_t first_timed) {
    PtyProgram prog;
    to_menu(prog);
    answers_per_key(prog, keys);  // the first pass may differ: the screens before it did
    const std::vector<std::string> answers = answers_per_key(prog, keys);
    const KeyCycle cycle{keys, sizes(answers), first_timed};
    const std::string recording = write_recording(answers);
    PtyProgram replay;
    pty_start(replay, {program("guide_key_replay"), recording}, false, true);
    replay.keep = false;
    pty_drain(replay, 50);
    PtyProgram polling;
    pty_start(polling, {program("guide_key_replay"), "--poll", recording}, false, true);
    polling.keep = false;
    pty_drain(polling, 50);
    PtyProgram cat;
    pty_start(cat, {"cat"}, true, true);
    cat.keep = false;
    pty_drain(cat, 50);
    const KeyCycle echo{"x", {1}, 0};
    std::vector<Contestant> contestants = {contestant(prog, cycle), contestant(replay, cycle), contestant(cat, echo),
                                           contestant(polling, cycle)};
    std::vector<double> ours_all, replay_all, cat_all, polling_all;
    for (int run = 0; run < timing_runs; ++run) {
        const std::vector<double> medians = time_keys(contestants, samples_per_run);
        ours_all.push_back(medians[0]);
        replay_all.push_back(medians[1]);
        cat_all.push_back(medians[2]);
        polling_all.push_back(medians[3]);
    }
    const bool in_step = contestants[0].in_step;
    const bool replay_in_step = contestants[1].in_step && contestants[2].in_step && contestants[3].in_step;
    pty_finish(prog);
    pty_finish(replay);
    pty_finish(polling);
    pty_finish(cat);
    unlink(recording.c_str());
    KeyFigures f{summarise(ours_all, replay_all), summarise(ours_all, cat_all), summarise(polling_all, replay_all), 0};
    f.replay.in_step = in_step && replay_in_step;
    f.cat.in_step = in_step;
    std::size_t timed_bytes = 0;
    for (std::size_t i = first_timed; i < answers.size(); ++i) timed_bytes += answers[i].size();
    f.bytes_per_key = double(timed_bytes) / double(answers.size() - first_timed);
    return f;
}

// The screens of one section's pages, as the model shows them at each wait.
std::vector<ScreenModel> section_screens(const TreatmentSection& section) {
    ScriptedConsole sc(std::vector<Key>(section.pages.size(), text_key(' ')));
    for (const Page& page : section.pages) show_page(sc.con, page);
    return sc.io.waits;
}

// The pages a reader could page through with less instead: each screen of
// a section as text, 24 lines to a page, so that one Space shows the next.
std::string pages_as_text(const std::vector<ScreenModel>& screens) {
    std::string text;
    for (const ScreenModel& s : screens)
        for (int row = 1; row < screen_rows; ++row) {
            std::string line = row_utf8(s, row);
            line.erase(line.find_last_not_of(' ') + 1);
            text += line + "\n";
        }
    return text;
}

struct LessFigures {
    double ms = 0;     // median of run medians, per page turn
    double bytes = 0;  // per page turn
};

// less on the same 80x25 pty paging the same pages: g for the first page,
// then Space for each next one; the page turns are timed.
LessFigures less_figures(const std::vector<ScreenModel>& screens) {
    const std::string text = pages_as_text(screens);
    char path[] = "/tmp/guide-less-XXXXXX";
    const int fd = mkstemp(path);
    (void)!write(fd, text.data(), text.size());
    close(fd);
    PtyProgram less;
    pty_start(less, {"env", "LESS=", "LESSOPEN=", "LESSCLOSE=", "LESSHISTFILE=-", "less", path}, false, true);
    pty_drain(less, 200);
    less.keep = false;
    const std::string keys = "g" + std::string(screens.size() - 1, ' ');
    answers_per_key(less, keys);
    const std::vector<std::string> answers = answers_per_key(less, keys);
    const KeyCycle cycle{keys, sizes(answers), 1};
    std::vector<Contestant> contestants = {contestant(less, cycle)};
    std::vector<double> runs;
    for (int run = 0; run < timing_runs; ++run) runs.push_back(time_keys(contestants, samples_per_run)[0]);
    pty_write(less, "q");
    pty_drain(less, 50);
    pty_finish(less);
    unlink(path);
    std::size_t bytes = 0;
    for (std::size_t i = 1; i < answers.size(); ++i) bytes += answers[i].size();
    return {median(runs), double(bytes) / double(answers.size() - 1)};
}

// The CPU time of a page turn inside the program, without the pty: the
// model drawing the page, and the renderer alone. Medians in microseconds.
struct PageTurnCpu {
    double whole_us = 0;
    double render_us = 0;
};

class TimedRenderIo final : public ConsoleIo {
public:
    TimedRenderIo() {
        renderer.caps = xterm_caps();
        renderer_invalidate(renderer);
    }
    Key wait_key(const ScreenModel& screen) override {
        const auto t0 = Clock::now();
        render(renderer, screen);
        render_us.push_back(ms_since(t0) * 1000);
        return text_key(' ');
    }
    void bell(const ScreenModel& screen) override { render(renderer, screen); }
    [[noreturn]] void end_program(const ScreenModel&, int) override { std::abort(); }

    Renderer renderer;
    std::vector<double> render_us;
};

PageTurnCpu page_turn_cpu() {
    static TimedRenderIo io;
    static Console con;
    con.io = &io;
    const auto& pages = treatment_sections[3].pages;
    std::vector<double> whole;
    for (int i = 0; i < timing_runs * samples_per_run / static_cast<int>(pages.size()); ++i) {
        for (const Page& page : pages) {
            const auto t0 = Clock::now();
            show_page(con, page);
            whole.push_back(ms_since(t0) * 1000);
        }
    }
    return {median(whole), median(io.render_us)};
}

// ---- start-up ----------------------------------------------------------------------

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

double time_start(const std::vector<std::string>& argv, bool raw_first, std::size_t bytes) {
    const auto t0 = Clock::now();
    PtyProgram p;
    p.keep = false;
    pty_start(p, argv, raw_first, true);
    pty_read_to(p, bytes);
    const double ms = ms_since(t0);
    pty_finish(p);
    return ms;
}

RatioFigures startup_figures() {
    const std::string screen = first_screen_bytes();
    char path[] = "/tmp/guide-bench-XXXXXX";
    const int fd = mkstemp(path);
    (void)!write(fd, screen.data(), screen.size());
    close(fd);
    std::vector<double> ours_all, cat_all;
    for (int run = 0; run < timing_runs; ++run) {
        std::vector<double> ours, cat;
        for (int i = 0; i < samples_per_run; ++i) {
            ours.push_back(time_start({program("remedies")}, false, screen.size()));
            cat.push_back(time_start({"cat", path}, true, screen.size()));
        }
        ours_all.push_back(median(ours));
        cat_all.push_back(median(cat));
    }
    unlink(path);
    return summarise(ours_all, cat_all);
}

// ---- allocations and fuzzing -------------------------------------------------------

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

// Inputs per second of the line-editor fuzz target, run as CI runs it,
// when it has been built in build-fuzz; negative when not.
double fuzz_rate() {
    namespace fs = std::filesystem;
    const fs::path source(GUIDE_SOURCE_DIR);
    const fs::path target = source / "build-fuzz" / "fuzz_line_editor";
    if (!fs::exists(target)) return -1;
    char dir[] = "/tmp/guide-fuzz-XXXXXX";
    if (!mkdtemp(dir)) return -1;
    for (const auto& seed : fs::directory_iterator(source / "fuzz" / "corpus" / "line_editor"))
        fs::copy_file(seed.path(), fs::path(dir) / seed.path().filename());
    const std::string command = target.string() + " -max_total_time=" + std::to_string(fuzz_seconds) +
                                " -max_len=1024 -print_final_stats=1 " + dir + " 2>&1";
    const auto t0 = Clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    char line[1024];
    double units = -1;
    while (std::fgets(line, sizeof line, out))
        if (std::strncmp(line, "stat::number_of_executed_units:", 31) == 0) units = std::atof(line + 31);
    pclose(out);
    const double seconds = ms_since(t0) / 1000;
    fs::remove_all(dir);
    return units < 0 ? -1 : units / seconds;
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
    const bool fuzz = !(argc > 1 && std::strcmp(argv[1], "--no-fuzz") == 0);
    int cpus = 0;
    const int pinned_cpu = pin_to_one_cpu(cpus);
    if (pinned_cpu >= 0)
        std::printf("every timing on CPU %d (the benchmark may use %d), the programs it starts too\n\n", pinned_cpu,
                    cpus);
    else
        std::printf("timings on whatever CPUs the system picks: the benchmark could not keep to one\n\n");

    const RatioFigures start = startup_figures();
    std::printf("%-44s %10s %10s %10s %12s\n", "start-up to the title screen (ms)", "remedies", "cat", "ratio",
                "runs");
    print_ratio_figures("median of run medians", start);
    std::printf("\n");
    add_ratio_row("start-up to the complete title screen, vs cat of the same bytes", start.ratio, 1.0);

    std::printf("%-44s %10s %10s %10s %12s\n", "key to complete screen (ms)", "remedies", "replay", "ratio", "runs");
    const std::size_t pages = treatment_sections[3].pages.size();
    const KeyFigures turn = key_figures("4\r" + std::string(pages, ' '), 1);
    print_ratio_figures("page turns, STANDARD MEDICAL and back", turn.replay);
    const KeyFigures typing = key_figures("x\x7f", 0);
    print_ratio_figures("typing at the menu", typing.replay);
    std::printf("%-44s %10s %10s\n", "", "remedies", "cat");
    print_ratio_figures("page turns, against cat echoing a byte", turn.cat);
    print_ratio_figures("typing, against cat echoing a byte", typing.cat);
    std::printf("%-44s %10s %10s\n", "the poll before each read", "replay+poll", "replay");
    print_ratio_figures("page turns", turn.poll);
    print_ratio_figures("typing", typing.poll);
    const LessFigures less = less_figures(section_screens(treatment_sections[3]));
    std::printf("%-44s %10s %10s\n", "a page turn", "remedies", "less");
    std::printf("%-44s %10.3f %10.3f\n", "  time (ms)", turn.replay.ours_ms, less.ms);
    std::printf("%-44s %10.0f %10.0f\n", "  bytes", turn.bytes_per_key, less.bytes);
    const PageTurnCpu cpu = page_turn_cpu();
    std::printf("%-44s %10.2f us, of which the renderer %.2f us\n\n", "a page turn's CPU time in process", cpu.whole_us,
                cpu.render_us);
    add_ratio_row("page turn (STANDARD MEDICAL, " + std::to_string(pages) + " pages and back), vs the replay",
                  turn.replay.ratio, 1.15, fmt("against cat echoing one byte: %.3fx", turn.cat.ratio));
    add_ratio_row("typing one character at the menu, vs the replay", typing.replay.ratio, 1.15,
                  fmt("against cat echoing one byte: %.3fx", typing.cat.ratio));
    add_ratio_row("page turn time, vs less paging the same pages", turn.replay.ours_ms / less.ms, 1.0);
    add_ratio_row("page turn bytes, vs less paging the same pages", turn.bytes_per_key / less.bytes, 1.0);

    long peak_rss_kib = 0;
    measure_bytes(peak_rss_kib);
    rows.push_back({"peak resident memory, full tour (worse of the two programs)",
                    fmt("%.2f MiB", double(peak_rss_kib) / 1024), "<= 2 MiB", peak_rss_kib <= 2048, ""});
    const std::size_t allocations = allocations_after_startup();
    rows.push_back({"heap allocations after start-up", std::to_string(allocations), "0", allocations == 0, ""});
    const double rate = fuzz ? fuzz_rate() : -1;
    if (rate < 0) {
        add_missing_row("line-editor fuzz inputs per second", ">= 10000",
                        "build it first: CXX=clang++ cmake -S . -B build-fuzz -DGUIDE_FUZZ=ON -DGUIDE_TESTS=OFF "
                        "&& cmake --build build-fuzz --target fuzz_line_editor");
    } else {
        rows.push_back({"line-editor fuzz inputs per second (" + std::to_string(fuzz_seconds) + " s from the seeds)",
                        fmt("%.0f", rate), ">= 10000", rate >= 10000, ""});
    }
    print_rows();
    return 0;
}
