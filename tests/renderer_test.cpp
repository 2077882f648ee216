// The renderer's bytes, applied to a test terminal, reproduce the model;
// only changes are sent.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cp437.h"
#include "renderer.h"
#include "tour.h"
#include "vt_screen.h"

namespace {

struct Variant {
    const char* name;
    bool utf8;
    bool rep;
    bool rep_utf8;
    bool lf;
    int rows;
    int cols;
};

const Variant variants[] = {
    {"utf8_80x25", true, false, false, true, 25, 80},
    {"utf8_rep_ascii", true, true, false, true, 25, 80},
    {"utf8_rep_all", true, true, true, true, 25, 80},
    {"no_lf", true, true, false, false, 25, 80},
    {"line_drawing_set", false, false, false, true, 25, 80},
    {"terminal_80x24", true, true, false, true, 24, 80},
    {"terminal_60x20", true, true, true, true, 20, 60},
    {"terminal_120x40", true, true, false, true, 40, 120},
};

// The character a terminal should show for a glyph.
char32_t shown_char(const Variant& v, std::uint8_t glyph) {
    if (glyph == 0) return U' ';
    if (v.utf8) return cp437_unicode[glyph];
    switch (glyph) {
        case 205: return U'─';
        case 186: return U'│';
        case 201: return U'┌';
        case 187: return U'┐';
        case 200: return U'└';
        case 188: return U'┘';
        case 198: return U'├';
        case 181: return U'┤';
        default: break;
    }
    if (vt100_line_char(glyph)) return cp437_unicode[glyph];
    if (glyph >= 0x20 && glyph < 0x7F) return glyph;
    return U'?';
}

Renderer make_renderer(const Variant& v) {
    Renderer r;
    r.caps.utf8 = v.utf8;
    r.caps.rep = v.rep;
    r.caps.rep_utf8 = v.rep_utf8;
    r.caps.lf_moves_down = v.lf;
    r.caps.rows = v.rows;
    r.caps.cols = v.cols;
    renderer_invalidate(r);
    return r;
}

::testing::AssertionResult matches(const Variant& v, VtScreen& vt, const ScreenModel& m) {
    if (!vt.errors.empty()) return ::testing::AssertionFailure() << vt.errors.front();
    for (int row = 1; row <= std::min(25, v.rows); ++row)
        for (int col = 1; col <= std::min(80, v.cols); ++col) {
            const Cell& want = m.at(row, col);
            const VtCell& got = vt.at(row, col);
            const bool blank = want.glyph == ' ' || want.glyph == 0;
            if (got.ch != shown_char(v, want.glyph) ||
                (blank ? (got.attr & 0x70) != (want.attr & 0x70) : got.attr != want.attr))
                return ::testing::AssertionFailure() << "cell " << row << "," << col << " shows U+" << std::hex
                                                     << static_cast<unsigned>(got.ch) << " attr " << got.attr;
        }
    if (vt.row != std::min(m.row, v.rows) || vt.col != std::min({m.col, 80, v.cols}))
        return ::testing::AssertionFailure() << "cursor at " << vt.row << "," << vt.col;
    if (vt.cursor_shown != m.cursor_visible) return ::testing::AssertionFailure() << "cursor visibility";
    return ::testing::AssertionSuccess();
}

class Rendering : public ::testing::TestWithParam<Variant> {};

TEST_P(Rendering, TourScreensAppearExactly) {
    const Variant& v = GetParam();
    for (const auto& tour : {remedies_tour(), recap_tour()}) {
        Renderer r = make_renderer(v);
        VtScreen vt(v.rows, v.cols);
        for (std::size_t i = 0; i < tour.size(); ++i) {
            vt.apply(render(r, tour[i]));
            ASSERT_TRUE(matches(v, vt, tour[i])) << "screen " << i;
        }
    }
}

TEST_P(Rendering, RandomChangesAppearExactly) {
    const Variant& v = GetParam();
    std::mt19937 rng(12345);
    Renderer r = make_renderer(v);
    VtScreen vt(v.rows, v.cols);
    ScreenModel m;
    const std::uint8_t attrs[] = {normal_attr, reverse_attr, emphasis_attr, 0x17, 0x0F};
    for (int step = 0; step < 400; ++step) {
        int changes = static_cast<int>(rng() % 40);
        for (int k = 0; k < changes; ++k) {
            int row = static_cast<int>(rng() % 25) + 1;
            int col = static_cast<int>(rng() % 80) + 1;
            int run = static_cast<int>(rng() % 12) + 1;
            Cell cell{static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() % 256 : (rng() % 2 ? ' ' : 205)),
                      attrs[rng() % 5]};
            for (int c = col; c < col + run && c <= 80; ++c) m.at(row, c) = cell;
        }
        if (step % 50 == 0) m.cells.fill(Cell{});
        m.row = static_cast<int>(rng() % 25) + 1;
        m.col = static_cast<int>(rng() % 81) + 1;
        m.cursor_visible = rng() % 2;
        vt.apply(render(r, m));
        ASSERT_TRUE(matches(v, vt, m)) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Rendering, ::testing::ValuesIn(variants),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Renderer, UnchangedScreenSendsNothingAndOneCellFewBytes) {
    Renderer r = make_renderer(variants[1]);
    std::vector<ScreenModel> tour = remedies_tour();
    const ScreenModel& menu = tour.at(2);
    render(r, menu);
    EXPECT_EQ(render(r, menu).size(), 0u);
    ScreenModel changed = menu;
    changed.at(17, 16) = Cell{'4', normal_attr};
    changed.col = 17;
    EXPECT_LE(render(r, changed).size(), 8u);
}

TEST(Renderer, PaletteColoursAsTheirAnsiNumbers) {
    struct Case {
        std::uint8_t attr;
        const char* sgr;
    };
    for (Case c : {Case{emphasis_attr, "\x1b[34;40m"}, Case{reverse_attr, "\x1b[30;47m"}, Case{0x14, "\x1b[31;44m"},
                   Case{0x36, "\x1b[33;46m"}, Case{0x0B, "\x1b[96;40m"}}) {
        Renderer r = make_renderer(variants[0]);
        ScreenModel m;
        m.at(5, 5) = Cell{'x', c.attr};
        std::string_view bytes = render(r, m);
        EXPECT_NE(bytes.find(c.sgr), std::string_view::npos) << int(c.attr);
    }
}

TEST(Renderer, FirstRenderClearsTheTerminal) {
    Renderer r = make_renderer(variants[0]);
    ScreenModel m;
    std::string_view bytes = render(r, m);
    EXPECT_NE(bytes.find("\x1b[2J"), std::string_view::npos);
}

TEST(Renderer, ResizeRepaintsAfterInvalidate) {
    Variant small = variants[6];
    Renderer r = make_renderer(small);
    std::vector<ScreenModel> tour = remedies_tour();
    VtScreen vt_small(small.rows, small.cols);
    vt_small.apply(render(r, tour[0]));
    ASSERT_TRUE(matches(small, vt_small, tour[0]));
    // The window grows: everything is drawn again at the new size.
    Variant big = variants[2];
    r.caps.rows = big.rows;
    r.caps.cols = big.cols;
    renderer_invalidate(r);
    VtScreen vt_big(big.rows, big.cols);
    vt_big.apply(render(r, tour[0]));
    EXPECT_TRUE(matches(big, vt_big, tour[0]));
}

}  // namespace
