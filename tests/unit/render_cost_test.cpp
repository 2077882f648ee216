// What a full tour costs the terminal: deterministic byte counts of the
// rendered screens, against a naive full redraw and the bytes of the cells
// that change.
#include <gtest/gtest.h>

#include <cstring>

#include "screen_cost.h"
#include "tour.h"

namespace {

// Clearing and redrawing every screen, as a renderer without a diff would.
std::size_t full_redraw_bytes(const std::vector<ScreenModel>& frames) {
    std::size_t total = 0;
    for (const ScreenModel& f : frames) {
        total += 7;  // home and clear
        for (const Cell& c : f.cells)
            if (!is_blank(c)) total += glyph_bytes(c.glyph);
    }
    return total;
}

TEST(RenderCost, FullToursCostNoMoreThanTheCellsThatChange) {
    const TerminalCaps xterm = xterm_caps();
    TerminalCaps linux_console;  // no repeat sequence
    for (const auto& frames : {remedies_tour(), recap_tour()}) {
        const std::size_t bound = changed_cell_bytes(frames);
        const std::size_t naive = full_redraw_bytes(frames);
        // With the repeat sequence the rules and runs of blanks cost less
        // than sending their cells; without it, moves and colours add little.
        EXPECT_LE(rendered_bytes(frames, xterm), bound);
        EXPECT_LE(rendered_bytes(frames, linux_console), bound * 5 / 4);
        EXPECT_LT(rendered_bytes(frames, xterm) * 3, naive * 2);
    }
}

}  // namespace
