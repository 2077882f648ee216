// Key latency: page turns and typing at the menu on a pty, against a
// replay of the very bytes ours writes for each key (and cat echoing one
// byte, and the replay polling first); a page turn against less paging the
// same pages; a page turn's CPU time in process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "chapter_screens.h"
#include "model_utf8.h"
#include "page.h"
#include "pty_program.h"
#include "renderer.h"
#include "screen_cost.h"
#include "scripted_io.h"
#include "treatment_menu.h"

namespace {

// A key's answer is complete when nothing more arrives for this long (only
// while learning how many bytes each key brings).
constexpr int quiet_ms = 40;

constexpr const char* title_marker = "P R O G R A M";
constexpr const char* prompt_marker = "Number ?";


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

KeyFigures key_figures(const BenchOptions& o, const std::string& keys, std::size_t first_timed) {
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
    for (int run = 0; run < o.timing_runs; ++run) {
        const std::vector<double> medians = time_keys(contestants, o.samples_per_run);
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
LessFigures less_figures(const BenchOptions& o, const std::vector<ScreenModel>& screens) {
    const std::string text = pages_as_text(screens);
    char path[] = "/tmp/guide-less-XXXXXX";
    const int fd = mkstemp(path);
    (void)!write(fd, text.data(), text.size());
    close(fd);
    PtyProgram less;
    pty_start(less, {"env", "LESS=", "LESSOPEN=", "LESSCLOSE=", "LESSHISTFILE=-", "less", path}, false, true);
    pty_drain(less, 200);
    less.keep = false;
    std::string keys = "g";
    keys.append(screens.size() - 1, ' ');
    answers_per_key(less, keys);
    const std::vector<std::string> answers = answers_per_key(less, keys);
    const KeyCycle cycle{keys, sizes(answers), 1};
    std::vector<Contestant> contestants = {contestant(less, cycle)};
    std::vector<double> runs;
    for (int run = 0; run < o.timing_runs; ++run) runs.push_back(time_keys(contestants, o.samples_per_run)[0]);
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

PageTurnCpu page_turn_cpu(const BenchOptions& o) {
    static TimedRenderIo io;
    static Console con;
    con.io = &io;
    const auto& pages = treatment_sections[3].pages;
    std::vector<double> whole;
    for (int i = 0; i < o.timing_runs * o.samples_per_run / static_cast<int>(pages.size()) + 1; ++i) {
        for (const Page& page : pages) {
            const auto t0 = Clock::now();
            show_page(con, page);
            whole.push_back(ms_since(t0) * 1000);
        }
    }
    return {median(whole), median(io.render_us)};
}

}  // namespace

BenchRows key_latency_rows(const BenchOptions& o) {
    std::printf("%-44s %10s %10s %10s %12s\n", "key to complete screen (ms)", "remedies", "replay", "ratio", "runs");
    const std::size_t pages = treatment_sections[3].pages.size();
    std::string turn_keys = "4\r";
    turn_keys.append(pages, ' ');
    const KeyFigures turn = key_figures(o, turn_keys, 1);
    print_ratio_figures("page turns, STANDARD MEDICAL and back", turn.replay);
    const KeyFigures typing = key_figures(o, "x\x7f", 0);
    print_ratio_figures("typing at the menu", typing.replay);
    std::printf("%-44s %10s %10s\n", "", "remedies", "cat");
    print_ratio_figures("page turns, against cat echoing a byte", turn.cat);
    print_ratio_figures("typing, against cat echoing a byte", typing.cat);
    std::printf("%-44s %10s %10s\n", "the poll before each read", "replay+poll", "replay");
    print_ratio_figures("page turns", turn.poll);
    print_ratio_figures("typing", typing.poll);
    const LessFigures less = less_figures(o, section_screens(treatment_sections[3]));
    std::printf("%-44s %10s %10s\n", "a page turn", "remedies", "less");
    std::printf("%-44s %10.3f %10.3f\n", "  time (ms)", turn.replay.ours_ms, less.ms);
    std::printf("%-44s %10.0f %10.0f\n", "  bytes", turn.bytes_per_key, less.bytes);
    const PageTurnCpu cpu = page_turn_cpu(o);
    std::printf("%-44s %10.2f us, of which the renderer %.2f us\n\n", "a page turn's CPU time in process", cpu.whole_us,
                cpu.render_us);
    return {
        {Target::PageTurnTime, turn.replay.ratio, true,
         std::to_string(pages) + " pages and back; " + fmt("against cat echoing one byte: %.3fx", turn.cat.ratio)},
        {Target::TypingTime, typing.replay.ratio, true, fmt("against cat echoing one byte: %.3fx", typing.cat.ratio)},
        {Target::PageTurnVsLess, turn.replay.ours_ms / less.ms, true, ""},
        {Target::PageTurnBytesVsLess, turn.bytes_per_key / less.bytes, true, ""},
    };
}
