// The renderer's bytes, applied to a test terminal, reproduce the model;
// only changes are sent; colours mean one thing on the wire.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "cp437.h"
#include "emitter.h"
#include "redraw_estimate.h"
#include "renderer.h"
#include "row_changes.h"
#include "text_style.h"
#include "tour.h"
#include "vt_screen.h"
#include "vterm_screen.h"

namespace {

struct Variant {
    const char* name;
    bool utf8;
    bool rep;
    bool rep_utf8;
    bool lf;
    int rows;
    int cols;
    bool colour = true;
};

const Variant variants[] = {
    {"utf8_80x25", true, false, false, true, 25, 80},
    {"utf8_rep_ascii", true, true, false, true, 25, 80},
    {"utf8_rep_all", true, true, true, true, 25, 80},
    {"no_lf", true, true, false, false, 25, 80},
    {"line_drawing_set", false, false, false, true, 25, 80},
    {"line_drawing_rep", false, true, false, true, 25, 80},
    {"terminal_80x24", true, true, false, true, 24, 80},
    {"terminal_60x20", true, true, true, true, 20, 60},
    {"terminal_120x40", true, true, false, true, 40, 120},
    {"no_colour", true, false, false, true, 25, 80, false},
    {"no_colour_line_drawing", false, true, false, true, 24, 80, false},
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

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

// How a PC attribute must look: normal text in the terminal's own colours,
// background 0 as the default background; without colour, reverse video
// for a background and bold for any other foreground.
VtStyle shown_style(const Variant& v, std::uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    VtStyle s;
    if (!v.colour) {
        s.reverse = bg != 0;
        s.bold = bg == 0 && fg != 7;
    } else if (attr != normal_attr) {
        s.fg = fg == 7 && bg == 0 ? vt_default : fg;
        s.bg = bg == 0 ? vt_default : bg;
    }
    return s;
}

Renderer make_renderer(const Variant& v) {
    Renderer r;
    r.caps.utf8 = v.utf8;
    r.caps.rep = v.rep;
    r.caps.rep_utf8 = v.rep_utf8;
    r.caps.lf_moves_down = v.lf;
    r.caps.rows = v.rows;
    r.caps.cols = v.cols;
    r.caps.colour = v.colour;
    renderer_invalidate(r);
    return r;
}

::testing::AssertionResult matches(const Variant& v, VtScreen& vt, const ScreenModel& m) {
    if (!vt.errors.empty()) return ::testing::AssertionFailure() << vt.errors.front();
    for (int row = 1; row <= std::min(25, v.rows); ++row)
        for (int col = 1; col <= std::min(80, v.cols); ++col) {
            const Cell& want = m.at(row, col);
            const VtCell& got = vt.at(row, col);
            const VtStyle style = shown_style(v, want.attr);
            const bool blank = is_blank(want);
            const bool look_ok = blank ? got.style.bg == style.bg && got.style.reverse == style.reverse
                                       : got.style == style;
            if (got.ch != shown_char(v, want.glyph) || !look_ok)
                return ::testing::AssertionFailure()
                       << "cell " << row << "," << col << " shows U+" << std::hex << static_cast<unsigned>(got.ch)
                       << std::dec << " fg " << got.style.fg << " bg " << got.style.bg << " for attr "
                       << int(want.attr);
        }
    if (vt.row != std::min(m.row, v.rows) || vt.col != std::min({m.col, 80, v.cols}))
        return ::testing::AssertionFailure() << "cursor at " << vt.row << "," << vt.col;
    if (vt.cursor_shown != m.cursor_visible) return ::testing::AssertionFailure() << "cursor visibility";
    // Between frames: autowrap on, the ASCII set selected.
    if (!vt.autowrap) return ::testing::AssertionFailure() << "autowrap left off";
    if (vt.line_set) return ::testing::AssertionFailure() << "line-drawing set left selected";
    return ::testing::AssertionSuccess();
}

class Rendering : public ::testing::TestWithParam<Variant> {};

TEST_P(Rendering, TourScreensAppearExactly) {
    const Variant& v = GetParam();
    for (const auto& tour : {remedies_tour(), recap_tour()}) {
        Renderer r = make_renderer(v);
        VtScreen vt(v.rows, v.cols);
        VtermScreen other(v.rows, v.cols, v.utf8);
        for (std::size_t i = 0; i < tour.size(); ++i) {
            const std::string_view bytes = render(r, tour[i]);
            vt.apply(bytes);
            other.apply(bytes);
            ASSERT_TRUE(matches(v, vt, tour[i])) << "screen " << i;
            ASSERT_EQ(vterm_difference(vt, other), "") << "screen " << i;
        }
    }
}

// Random runs of cells in every colour used, including the terminal's
// bottom-right cell; now and then bytes written around the renderer leave
// the terminal in another style and place, and the renderer forgets both.
TEST_P(Rendering, RandomChangesAppearExactly) {
    const Variant& v = GetParam();
    std::mt19937 rng(12345);
    Renderer r = make_renderer(v);
    VtScreen vt(v.rows, v.cols);
    VtermScreen other(v.rows, v.cols, v.utf8);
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
        if (step % 37 == 5) {
            vt.apply("\x1b[0;31;44;1m\x1b[3;7H");
            other.apply("\x1b[0;31;44;1m\x1b[3;7H");
            renderer_forget_state(r);
        }
        m.row = static_cast<int>(rng() % 25) + 1;
        m.col = static_cast<int>(rng() % 81) + 1;
        m.cursor_visible = rng() % 2;
        const std::string_view bytes = render(r, m);
        vt.apply(bytes);
        other.apply(bytes);
        ASSERT_TRUE(matches(v, vt, m)) << "step " << step;
        ASSERT_EQ(vterm_difference(vt, other), "") << "step " << step;
    }
}

// Screens to weigh a redraw of: the tours and random changes to them, runs
// of one cell among them, and a screen of words.
std::vector<ScreenModel> estimate_screens() {
    std::vector<ScreenModel> screens = remedies_tour();
    for (const ScreenModel& s : recap_tour()) screens.push_back(s);
    std::mt19937 rng(4242);
    const std::uint8_t attrs[] = {normal_attr, reverse_attr, emphasis_attr, 0x17, 0x0F, 0x70};
    for (int n = 0; n < 300; ++n) {
        ScreenModel m = screens[rng() % screens.size()];
        for (int k = static_cast<int>(rng() % 120); k > 0; --k) {
            const std::size_t at = rng() % m.cells.size();
            const Cell cell{static_cast<std::uint8_t>(rng() % 4 == 0 ? 0 : rng() % 3 == 0 ? ' ' : rng() % 256),
                            attrs[rng() % 6]};
            for (std::size_t c = at; c < std::min(m.cells.size(), at + rng() % 10 + 1); ++c) m.cells[c] = cell;
        }
        screens.push_back(m);
    }
    // Words from column 1, one space apart, no letter twice in a row: here
    // the floor is the estimate itself, so a floor a byte too high shows.
    ScreenModel words;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            words.at(row, col) = Cell{static_cast<std::uint8_t>(col % 5 == 0 ? ' ' : 'a' + (row + col) % 26), normal_attr};
    screens.push_back(words);
    return screens;
}

// A quick floor rules a redraw out before the estimate runs; it must never
// rule out one the estimate would choose. For each screen, a diff one byte
// dearer than the estimated redraw must bring the redraw, and one equal to
// it the diff.
TEST_P(Rendering, TheRedrawFloorNeverOverrulesTheEstimate) {
    const Variant& v = GetParam();
    Renderer r = make_renderer(v);
    update_cell_looks(r.looks, r.caps);
    const std::vector<ScreenModel> screens = estimate_screens();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const int estimate = redraw_bytes(r.caps, r.looks, screens[i], 1 << 30);
        EXPECT_TRUE(prefer_redraw(r.caps, r.looks, screens[i], screen_cols, estimate + 1)) << "screen " << i;
        EXPECT_FALSE(prefer_redraw(r.caps, r.looks, screens[i], screen_cols, estimate)) << "screen " << i;
    }
}

// The estimate worked out from each row's masks is the estimate cell by
// cell, on the same screens, and where it stops at a limit.
TEST_P(Rendering, TheEstimateFromMasksIsTheEstimateCellByCell) {
    const Variant& v = GetParam();
    Renderer r = make_renderer(v);
    update_cell_looks(r.looks, r.caps);
    const std::vector<ScreenModel> screens = estimate_screens();
    for (std::size_t i = 0; i < screens.size(); ++i)
        for (const int limit : {1 << 30, 700})
            ASSERT_EQ(redraw_bytes(r.caps, r.looks, screens[i], limit),
                      redraw_bytes_cell_by_cell(r.caps, r.looks, screens[i], limit))
                << "screen " << i << ", limit " << limit;
}

// The shortcuts change nothing: unchanged rows passed over, cells tested
// several at a time, spans sent as one piece with the cells between them.
// The same screens bring the same bytes cell by cell: the tours, then
// random changes to them and to a screen of its own (runs of equal cells,
// ASCII, two- and three-byte glyphs, attributes that look alike, the
// corner cell).
TEST_P(Rendering, ShortcutsSendTheSameBytesAsCellByCell) {
    const Variant& v = GetParam();
    Renderer fast = make_renderer(v);
    Renderer plain = make_renderer(v);
    plain.cell_by_cell = true;
    std::vector<ScreenModel> tours = remedies_tour();
    for (const ScreenModel& s : recap_tour()) tours.push_back(s);
    for (std::size_t i = 0; i < tours.size(); ++i)
        ASSERT_EQ(std::string(render(fast, tours[i])), std::string(render(plain, tours[i]))) << "screen " << i;
    std::mt19937 rng(99);
    const std::uint8_t glyphs[] = {0, ' ', ' ', 'a', 'b', 'c', 0xC4, 0x82};
    const std::uint8_t attrs[] = {normal_attr, normal_attr, reverse_attr, emphasis_attr, 0x87, 0x17};
    ScreenModel own;
    for (int step = 0; step < 400; ++step) {
        ScreenModel& m = step % 2 ? own : tours[rng() % tours.size()];
        for (int k = static_cast<int>(rng() % 60); k > 0; --k) {
            const int row = static_cast<int>(rng() % 25) + 1;
            const int col = static_cast<int>(rng() % 80) + 1;
            const Cell cell{glyphs[rng() % std::size(glyphs)], attrs[rng() % std::size(attrs)]};
            for (int c = col; c < col + static_cast<int>(rng() % 9) + 1 && c <= 80; ++c) m.at(row, c) = cell;
        }
        ASSERT_EQ(std::string(render(fast, m)), std::string(render(plain, m))) << "step " << step;
    }
}

// Spans of every length sent by the emitter alone, with and without its
// tests of many cells at a time, from each known character set: words with
// one run of equal cells at every place (across the eight- and sixteen-cell
// blocks and the 64th cell, just short of a repeat and just long enough),
// and random runs of glyphs outside ASCII and of NULs in attribute 0 (a cell
// of all zero bits), on the corner cell too. Same bytes, same state after.
TEST_P(Rendering, SpansOfEveryLengthSendTheSameBytesAsCellByCell) {
    const Variant& v = GetParam();
    const Renderer r = make_renderer(v);
    CellLooks looks;
    update_cell_looks(looks, r.caps);
    auto fast_out = std::make_unique<OutBuffer>();
    auto plain_out = std::make_unique<OutBuffer>();
    std::mt19937 rng(2027);
    const int cols = std::min(v.cols, screen_cols);
    int trial = 0;
    const auto check = [&](const std::array<Cell, screen_cols>& cells, int count) {
        ++trial;
        // On the last row and up to the last column now and then: the corner.
        const int row = trial % 5 == 0 ? v.rows : 1 + static_cast<int>(rng() % 5);
        const int col = trial % 2 ? cols - count + 1 : 1 + static_cast<int>(rng() % static_cast<unsigned>(cols - count + 1));
        TerminalState fast_state;
        fast_state.cursor = {true, row, col};
        fast_state.char_set = std::array{CharSet::Either, CharSet::Ascii, CharSet::LineDrawing}[trial % 3];
        TerminalState plain_state = fast_state;
        fast_out->len = plain_out->len = 0;
        Emitter fast{r.caps, looks, fast_state, *fast_out};
        Emitter plain{r.caps, looks, plain_state, *plain_out, true};
        emit_cells(fast, row, col, cells.data(), count);
        emit_cells(plain, row, col, cells.data(), count);
        const auto where = [&] { return std::to_string(count) + " cells from column " + std::to_string(col); };
        ASSERT_EQ(fast_out->view(), plain_out->view()) << where();
        ASSERT_EQ(fast_state.cursor.known, plain_state.cursor.known) << where();
        ASSERT_EQ(fast_state.cursor.col, plain_state.cursor.col) << where();
        ASSERT_EQ(fast_state.char_set, plain_state.char_set) << where();
    };
    const std::uint8_t glyphs[] = {'a', 'b', ' ', 0, 0xC4, 0x82, 0x7F};
    for (int count = 1; count <= cols; ++count) {
        for (int run = 2; run <= 7; ++run) {
            for (int at = 0; at + run <= count; ++at) {
                std::array<Cell, screen_cols> cells{};
                for (int k = 0; k < count; ++k)
                    cells[static_cast<std::size_t>(k)] = Cell{static_cast<std::uint8_t>(k % 6 == 5 ? ' ' : 'a' + k % 26), normal_attr};
                for (int k = at; k < at + run; ++k) cells[static_cast<std::size_t>(k)] = Cell{'x', normal_attr};
                check(cells, count);
                if (HasFatalFailure()) return;
            }
        }
        for (int n = 0; n < 8; ++n) {
            std::array<Cell, screen_cols> cells{};
            const std::uint8_t attr = n % 2 ? 0 : reverse_attr;
            for (int k = 0; k < count;) {
                const Cell cell{glyphs[rng() % std::size(glyphs)], attr};
                for (int m = static_cast<int>(rng() % 8); m >= 0 && k < count; --m) cells[static_cast<std::size_t>(k++)] = cell;
            }
            check(cells, count);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Rendering, ::testing::ValuesIn(variants),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the span finder ---------------------------------------------------------------

struct RowCase {
    const char* name;
    const char* shown;   // one character per cell, from column 1; the rest blank
    const char* wanted;  // '#' in reverse video
    bool repeats;
    std::vector<std::pair<int, int>> spans;  // first, end
    int erase_from;
};

std::array<Cell, screen_cols> row_of(const char* text) {
    std::array<Cell, screen_cols> row{};
    for (int c = 0; text[c]; ++c)
        row[static_cast<std::size_t>(c)] =
            text[c] == '#' ? Cell{' ', reverse_attr} : Cell{static_cast<std::uint8_t>(text[c]), normal_attr};
    return row;
}

TEST(RowChanges, SpansOfChangedCellsOneStyleEach) {
    const RowCase cases[] = {
        {"unchanged", "same text", "same text", true, {}, 0},
        {"one cell", "abcdef", "abXdef", true, {{3, 4}}, 0},
        {"split by an unchanged cell", "abcdef", "XbXdef", true, {{1, 2}, {3, 4}}, 0},
        {"split where the style changes", "abcdef", "XX##ef", true, {{1, 3}, {3, 5}}, 0},
        {"a repeated run covers unchanged cells", "x===x", "=====", true, {{1, 6}}, 0},
        {"without the repeat it does not", "x===x", "=====", false, {{1, 2}, {5, 6}}, 0},
        {"a run never ends on an unchanged cell", "x===y", "====y", true, {{1, 2}}, 0},
        {"trailing blanks: one erase", "abcdefgh", "abc", true, {}, 4},
        {"a change, then the erase", "abcdefgh", "aXc", true, {{2, 3}}, 4},
        {"a single trailing blank is written", "abcd", "abc", true, {{4, 5}}, 0},
        {"a blank's foreground does not show", "ab", "ab", true, {}, 0},
    };
    TerminalCaps caps;
    for (const RowCase& c : cases) {
        caps.rep = caps.rep_utf8 = c.repeats;
        CellLooks looks;
        update_cell_looks(looks, caps);
        std::array<Cell, screen_cols> shown = row_of(c.shown);
        const std::array<Cell, screen_cols> wanted = row_of(c.wanted);
        if (std::string_view(c.name) == "a blank's foreground does not show") shown[5] = Cell{' ', emphasis_attr};
        const RowChanges got = find_row_changes(looks, caps, shown.data(), wanted.data(), screen_cols);
        std::vector<std::pair<int, int>> spans;
        for (int i = 0; i < got.count; ++i) spans.emplace_back(got.spans[i].first, got.spans[i].end);
        EXPECT_EQ(spans, c.spans) << c.name;
        EXPECT_EQ(got.erase_from, c.erase_from) << c.name;
    }
}

// Passing over identical cells a word at a time finds the same spans.
TEST(RowChanges, SkippingEqualCellsFindsTheSameSpans) {
    std::mt19937 rng(7);
    TerminalCaps caps;
    caps.rep = true;
    CellLooks looks;
    update_cell_looks(looks, caps);
    for (int trial = 0; trial < 2000; ++trial) {
        std::array<Cell, screen_cols> shown{};
        for (Cell& cell : shown)
            cell = Cell{static_cast<std::uint8_t>(rng() % 3 == 0 ? ' ' : 'a' + rng() % 2), rng() % 4 ? normal_attr : reverse_attr};
        std::array<Cell, screen_cols> wanted = shown;
        for (int k = static_cast<int>(rng() % 6); k > 0; --k)
            wanted[rng() % screen_cols] = Cell{static_cast<std::uint8_t>('a' + rng() % 3), normal_attr};
        const RowChanges fast = find_row_changes(looks, caps, shown.data(), wanted.data(), screen_cols, true);
        const RowChanges plain = find_row_changes(looks, caps, shown.data(), wanted.data(), screen_cols, false);
        ASSERT_EQ(fast.count, plain.count) << trial;
        for (int i = 0; i < fast.count; ++i) {
            EXPECT_EQ(fast.spans[i].first, plain.spans[i].first) << trial;
            EXPECT_EQ(fast.spans[i].end, plain.spans[i].end) << trial;
        }
        EXPECT_EQ(fast.erase_from, plain.erase_from) << trial;
        EXPECT_EQ(fast.changed, plain.changed) << trial;
    }
}

// The masks taken several cells at a time, with the processor's wider
// vectors or without, are the masks taken cell by cell, a row's and a
// wanted line's: rows of blanks, NULs, letters, the ends of printable
// ASCII, line drawing and attributes that look alike, on narrower
// terminals too, for each way the looks repeat glyphs.
TEST(RowMasks, SeveralCellsAtATimeMatchCellByCell) {
    std::mt19937 rng(11);
    const std::uint8_t glyphs[] = {0, ' ', ' ', 'a', 'A', 'b', 0x1F, 0x7E, 0x7F, 0xC4, 0xCD, 0x82};
    const std::uint8_t attrs[] = {normal_attr, normal_attr, reverse_attr, emphasis_attr, 0x87, 0x17, 0x0F};
    TerminalCaps plain, ascii_rep, all_rep, narrow;
    ascii_rep.rep = true;
    all_rep.rep = all_rep.rep_utf8 = all_rep.utf8 = true;
    narrow.cols = 61;
    for (const TerminalCaps& caps : {plain, ascii_rep, all_rep, narrow}) {
        CellLooks looks;
        update_cell_looks(looks, caps);
        for (int trial = 0; trial < 500; ++trial) {
            // Two rows, so that reading past the first row's end would show.
            std::array<Cell, 2 * screen_cols> shown{}, wanted{};
            for (std::size_t c = 0; c < shown.size(); ++c) {
                shown[c] = Cell{glyphs[rng() % std::size(glyphs)], attrs[rng() % std::size(attrs)]};
                wanted[c] = rng() % 3 ? shown[c] : Cell{glyphs[rng() % std::size(glyphs)], attrs[rng() % std::size(attrs)]};
            }
            for (int run = static_cast<int>(rng() % 4); run > 0; --run) {
                const std::size_t at = rng() % screen_cols;
                for (std::size_t c = at; c < std::min<std::size_t>(screen_cols, at + rng() % 8); ++c) wanted[c] = wanted[at];
            }
            const int cols = std::min(screen_cols, caps.cols);
            const RowMasks slow = row_masks_cell_by_cell(looks, shown.data(), wanted.data(), cols);
            const auto same = [](ColumnBits a, ColumnBits b) { return a.low == b.low && a.high == b.high; };
            for (const RowMasks& fast : {row_masks(looks, shown.data(), wanted.data(), cols),
                                         row_masks_narrow(looks, shown.data(), wanted.data(), cols)}) {
                ASSERT_TRUE(same(fast.changed, slow.changed)) << trial;
                ASSERT_TRUE(same(fast.content, slow.content)) << trial;
                ASSERT_TRUE(same(fast.equal_next, slow.equal_next)) << trial;
                ASSERT_TRUE(same(fast.attr_edge, slow.attr_edge)) << trial;
            }
            const LineMasks line = line_masks(wanted.data(), cols), line_slow = line_masks_cell_by_cell(wanted.data(), cols);
            ASSERT_TRUE(same(line.content, line_slow.content)) << trial;
            ASSERT_TRUE(same(line.equal_next, line_slow.equal_next)) << trial;
            ASSERT_TRUE(same(line.one_byte, line_slow.one_byte)) << trial;
        }
    }
}

// From an unknown style, every rendition a style can hold goes out after
// the reset: five parameters.
TEST(TextStyle, AChangeFromUnknownCarriesEveryRendition) {
    OutBuffer out;
    add_style_change(out, nullptr, TextStyle{1, 2, true, true});
    EXPECT_EQ(out.view(), "\x1b[0;34;42;1;7m");
    out.len = 0;
    const TextStyle from{};
    add_style_change(out, &from, TextStyle{1, 2, true, true});
    EXPECT_EQ(out.view(), "\x1b[34;42;1;7m");
}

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

TEST(Renderer, ColoursAsTheirAnsiNumbersOnTheDefaultBackground) {
    struct Case {
        std::uint8_t attr;
        bool colour;
        const char* sgr;
    };
    for (Case c : {Case{emphasis_attr, true, "\x1b[34m"}, Case{reverse_attr, true, "\x1b[30;47m"},
                   Case{0x14, true, "\x1b[31;44m"}, Case{0x36, true, "\x1b[33;46m"}, Case{0x0B, true, "\x1b[96m"},
                   Case{emphasis_attr, false, "\x1b[1m"}, Case{reverse_attr, false, "\x1b[7m"}}) {
        Variant v = variants[0];
        v.colour = c.colour;
        Renderer r = make_renderer(v);
        ScreenModel m;
        m.at(5, 5) = Cell{'x', c.attr};
        std::string_view bytes = render(r, m);
        EXPECT_NE(bytes.find(c.sgr), std::string_view::npos) << int(c.attr);
    }
}

// A blank written in emphasis and one in normal text compare equal, so they
// must look equal: both on the default background, also when the screen is
// drawn again after a resize or a stop.
TEST(Renderer, BackgroundZeroIsTheDefaultBackground) {
    const Variant& v = variants[0];
    Renderer r = make_renderer(v);
    VtScreen vt;
    ScreenModel before;
    for (int c = 1; c <= 20; ++c) before.at(4, c) = Cell{'-', normal_attr};
    vt.apply(render(r, before));
    ScreenModel after;
    const char* text = "the cause of it";
    for (int c = 0; text[c]; ++c)
        after.at(4, c + 1) = Cell{static_cast<std::uint8_t>(text[c]), c < 9 ? emphasis_attr : normal_attr};
    for (int pass = 0; pass < 2; ++pass) {
        vt.apply(render(r, after));
        ASSERT_TRUE(matches(v, vt, after));
        EXPECT_EQ(vt.at(4, 10).style.bg, vt_default);  // the blank after "cause", in emphasis
        EXPECT_EQ(vt.at(4, 10).style.bg, vt.at(4, 13).style.bg);
        renderer_invalidate(r);
    }
}

TEST(Renderer, NoRepeatSequenceWithoutAConfirmedRepeat) {
    for (const TerminalCaps& base : {TerminalCaps{}, [] {
                                         TerminalCaps c;
                                         c.utf8 = false;
                                         return c;
                                     }()}) {
        for (const auto& tour : {remedies_tour(), recap_tour()}) {
            Renderer r;
            r.caps = base;
            renderer_invalidate(r);
            for (const ScreenModel& screen : tour) {
                const std::string bytes(render(r, screen));
                for (std::size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
                    std::size_t end = bytes.find_first_not_of("0123456789", i + 2);
                    ASSERT_FALSE(end != std::string::npos && bytes[end] == 'b') << "repeat at byte " << i;
                }
            }
        }
    }
}

// An 8-bit terminal reads bytes 0x80 to 0x9F as control codes: a glyph the
// locale would send as one of them is drawn as '?'.
TEST(Renderer, EightBitLocaleSendsNoC1Controls) {
    Renderer r;
    r.caps.utf8 = false;
    r.caps.legacy[0x82] = static_cast<char>(0xE9);  // é in Latin-1
    r.caps.legacy[0x83] = static_cast<char>(0x85);  // a C1 control
    renderer_invalidate(r);
    ScreenModel m;
    m.at(3, 3) = Cell{0x82, normal_attr};
    m.at(3, 4) = Cell{0x83, normal_attr};
    const std::string bytes(render(r, m));
    EXPECT_NE(bytes.find("\xe9?"), std::string::npos);
    for (char c : bytes) EXPECT_FALSE(static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F);
}

TEST(Renderer, FirstRenderClearsTheTerminal) {
    Renderer r = make_renderer(variants[0]);
    ScreenModel m;
    std::string_view bytes = render(r, m);
    EXPECT_NE(bytes.find("\x1b[2J"), std::string_view::npos);
}

// A page turn is drawn on a cleared screen, a keystroke as a diff.
TEST(Renderer, ClearsOnlyForALargeChange) {
    Renderer r = make_renderer(variants[2]);
    std::vector<ScreenModel> tour = remedies_tour();
    render(r, tour[2]);  // the menu
    ScreenModel typed = tour[2];
    typed.at(17, 16) = Cell{'x', normal_attr};
    EXPECT_EQ(std::string(render(r, typed)).find("\x1b[2J"), std::string::npos);
    ScreenModel blank;
    EXPECT_NE(std::string(render(r, blank)).find("\x1b[2J"), std::string::npos);
}

TEST(Renderer, ResizeRepaintsAfterInvalidate) {
    Variant small = variants[7];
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
