// Bytes: a full tour of each program against ncurses drawing the same
// screens (with and without the repeat sequence), a naive clear-and-redraw
// and the bytes of the changed cells; and each tour on a pty, the repeat
// probe answered as confirmed and as ignored.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "pty_tour.h"
#include "reference_bytes.h"
#include "renderer.h"
#include "screen_cost.h"
#include "tour.h"

namespace {

// The renderer outlives the call, so it is given its capabilities and invalidated each time;
// otherwise the size would depend on the screen drawn by the call before.
std::size_t render_once(const ScreenModel& screen, const TerminalCaps& caps) {
    static Renderer r;
    r.caps = caps;
    renderer_invalidate(r);
    return render(r, screen).size();
}

}  // namespace

// The options go unused, as nothing here is timed or repeated and the short form has nothing to
// cut.
BenchRows byte_rows(const BenchOptions&) {
    const std::vector<ScreenModel> remedies_frames = remedies_tour();
    const std::vector<ScreenModel> recap_frames = recap_tour();
    struct Program {
        const char* name;
        const std::vector<ScreenModel>* frames;
    };
    // remedies must stay first: the loop takes the figures for the rows from the first entry
    // alone. The name also tells pty_tour which program to run.
    const Program programs[] = {{"remedies", &remedies_frames}, {"recap", &recap_frames}};
    std::printf("%-44s %10s %10s %10s %10s\n", "bytes for a full tour", "ours", "ncurses", "naive", "bound");
    // The targets are for the remedies tour, the long one; recap's figures
    // are printed beside it.
    double with_ratio = 0, without_ratio = 0;
    bool probed = false;
    std::string pty_note;
    for (const Program& p : programs) {
        const std::size_t n = ncurses_bytes(*p.frames);
        const std::size_t with = rendered_bytes(*p.frames, xterm_caps());
        // Default capabilities stand for a terminal without the repeat sequence; both counts come
        // from the same frames, so they differ only by what the capabilities allow.
        const std::size_t without = rendered_bytes(*p.frames, TerminalCaps{});
        std::printf("%-44s %10zu %10zu %10zu %10zu\n", p.name, with, n, naive_bytes(*p.frames),
                    changed_cell_bytes(*p.frames));
        std::printf("%-44s %10.3f\n", "  renderer with the repeat sequence", double(with) / double(n));
        std::printf("%-44s %10zu %10.3f\n", "  renderer without it", without, double(without) / double(n));
        const PtyTour confirmed = pty_tour(p.name, true);
        const PtyTour denied = pty_tour(p.name, false);
        std::printf("%-44s %10zu %10.3f   probes answered: %d\n", "  on a pty, repeat confirmed", confirmed.bytes,
                    double(confirmed.bytes) / double(n), confirmed.probes);
        std::printf("%-44s %10zu %10.3f   probes answered: %d\n", "  on a pty, repeat ignored", denied.bytes,
                    double(denied.bytes) / double(n), denied.probes);
        const std::size_t title_plain = render_once(p.frames->front(), TerminalCaps{});
        const std::size_t title_rep = render_once(p.frames->front(), xterm_caps());
        std::printf("%-44s %10zu   (%zu with the repeat sequence)\n", "  first screen, drawn before any answer",
                    title_plain, title_rep);
        // From here on only remedies counts; recap has been printed and leaves the rows as they
        // are.
        if (&p != &programs[0]) continue;
        // Both pty runs must have answered a probe. If either did not, the rows fall back on the
        // renderer's own counts.
        probed = confirmed.probes > 0 && denied.probes > 0;
        // The ratio is to ncurses, lower being better: 80 bytes against 100 gives 0.8, which just
        // keeps the 0.80 limit for the repeat row.
        with_ratio = double(with) / double(n);
        // With probes seen, the plain figure is what the program itself sent on the pty when its
        // probe was ignored, not the renderer's count over the model's frames.
        without_ratio = double(probed ? denied.bytes : without) / double(n);
        pty_note = fmt("renderer; on a pty, probe confirmed: %.3fx, ", double(confirmed.bytes) / double(n)) +
                   "the first screen going out before the answer in " + std::to_string(title_plain) +
                   " bytes instead of " + std::to_string(title_rep);
    }
    std::printf("\n");
    if (probed)
        return {{Target::TourBytesPlain, without_ratio, true, "on a pty, probe answered as ignored"},
                {Target::TourBytesRepeat, with_ratio, true, pty_note}};
    // Without a probe the plain row still stands and is held to its limit. The repeat row goes out
    // as not measured, so its 0 is never compared, and print_rows returns false even in the short
    // form; the renderer's ratio survives only in the note.
    return {{Target::TourBytesPlain, without_ratio, true, "renderer alone: the program sent no probe"},
            {Target::TourBytesRepeat, 0, false,
             "no probe seen on the pty; renderer alone with the repeat: " + fmt("%.3fx", with_ratio)}};
}
