// The clear-or-diff estimate.
#include "redraw_estimate.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "processor_features.h"

namespace {

// A redraw is weighed only when at least a row's worth of cells changes:
// typing and other small changes stay a diff.
constexpr int large_diff_cells = screen_cols;

// Estimated bytes of the sequences around the cells.
constexpr int clear_bytes = 4;         // ESC [ 2 J
constexpr int row_move_bytes = 6;      // to the first cell drawn in a row: ESC [ r ; c H
constexpr int repeat_start_bytes = 4;  // ESC [ n b

// One row on a cleared screen: each piece of content after a move, or for
// short gaps after re-sent blanks; a cell that repeats the one before it
// costs nothing more where the terminal repeats (the sequence is counted
// where the run begins).
int row_bytes(const CellLooks& looks, const Cell* line, int cols) {
    int bytes = 0;
    int gap = row_move_bytes;  // blanks since the last content
    bool prev_repeated = false;
    for (int col = 0; col < cols; ++col) {
        const Cell m = line[col];
        if (looks_erased(m)) {
            ++gap;
            prev_repeated = false;
            continue;
        }
        const Glyph& glyph = looks.glyphs[m.glyph];
        const bool repeated = col > 0 && same_bits(m, line[col - 1]) && glyph.repeats;
        bytes += std::min(gap, row_move_bytes) + (repeated ? (prev_repeated ? 0 : repeat_start_bytes) : glyph.len);
        gap = 0;
        prev_repeated = repeated;
    }
    return bytes;
}

// count(a) + count(b), with the processor's population count where it has
// one, as every changed row's floor takes it.
#if defined(GUIDE_PROCESSOR_FEATURES) && !defined(__POPCNT__)
[[gnu::target("popcnt")]] int count_both_popcnt(ColumnBits a, ColumnBits b) {
    return std::popcount(a.low) + std::popcount(a.high) + std::popcount(b.low) + std::popcount(b.high);
}

const bool has_popcnt = processor_has_popcnt();

int count_both(ColumnBits a, ColumnBits b) { return has_popcnt ? count_both_popcnt(a, b) : count(a) + count(b); }
#else
int count_both(ColumnBits a, ColumnBits b) { return count(a) + count(b); }
#endif

// row_bytes from the row's masks, where the looks repeat glyphs by class
// and NUL and every printable ASCII glyph go out as one byte: each gap
// costs its blanks up to a move's bytes, each run of repeated cells the
// sequence once, each other cell its glyph's bytes (looked up only for the
// cells that are not one byte).
int row_bytes_from_masks(const CellLooks& looks, const Cell* line, int cols) {
    const LineMasks m = line_masks(line, cols);
    const ColumnBits content = m.content;
    if (!any(content)) return 0;
    const ColumnBits inside = below(last_set(content) + 1) & ~below(next_set(content, 0));
    const ColumnBits blank = inside & ~content;
    // Blanks with row_move_bytes blanks before them in their gap, which cost
    // nothing more: seven in a row, found from two, then four.
    static_assert(row_move_bytes == 6);
    const ColumnBits two = blank & shifted_right<1>(blank);
    const ColumnBits four = two & shifted_right<2>(two);
    const ColumnBits seventh = four & shifted_right<3>(four);
    const ColumnBits equal_left = content & shifted_right(m.equal_next);
    const ColumnBits repeated = looks.repeated == RepeatedGlyphs::All       ? equal_left
                              : looks.repeated == RepeatedGlyphs::OneByte ? equal_left & m.one_byte
                                                                          : ColumnBits{};
    const ColumnBits written = content & ~repeated;
    int bytes = row_move_bytes + count_both(written, blank) - count(seventh) +
                repeat_start_bytes * count(repeated & ~shifted_right(repeated));
    all_set_bits(written & ~m.one_byte, [&](int i) {
        bytes += looks.glyphs[line[i].glyph].len - 1;
        return true;
    });
    return bytes;
}

}  // namespace

// Of what row_bytes counts for a cell with content: at least a byte of
// glyph, unless it equals the cell before it; then, where the terminal
// repeats it, the repeat sequence where the run begins and nothing after
// (where the glyphs repeated are not known by class, nothing); and at least
// a byte of gap after a blank, and for the row's first content the whole
// move. The class, not each glyph, so that the floors stay true for as
// long as it does.
int row_bytes_at_least(const RowMasks& m, const CellLooks& looks, const Cell* line) {
    const ColumnBits content = m.content;
    const ColumnBits equal_left = shifted_right(m.equal_next);
    const ColumnBits gaps = content & ~shifted_right(content);
    int bytes = count_both(content & ~equal_left, gaps) + (any(gaps) ? row_move_bytes - 1 : 0);
    if (looks.repeated == RepeatedGlyphs::Mixed) return bytes;
    // The cells equal to the one before, run by run (a run has one glyph).
    const ColumnBits equal = content & equal_left;
    for (int i = next_set(equal, 0); i != no_column;) {
        const int end = next_set(~equal, i);
        bytes += repeated_by_class(looks, line[i].glyph) ? repeat_start_bytes : end - i;
        i = next_set(equal, end);
    }
    return bytes;
}

namespace {

int estimate(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit, bool by_masks) {
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);
    int bytes = clear_bytes;
    for (int row = 0; row < rows && bytes < limit; ++row) {
        const Cell* line = &model.cells[static_cast<std::size_t>(row * screen_cols)];
        bytes += by_masks ? row_bytes_from_masks(looks, line, cols) : row_bytes(looks, line, cols);
    }
    return bytes;
}

}  // namespace

int redraw_bytes(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit) {
    // Where each row's bytes follow from its masks, the cells are not
    // looked at one by one.
    const bool by_masks = looks.repeated != RepeatedGlyphs::Mixed && looks.ascii_plain_in != 0 &&
                          looks.glyphs[0].len == 1;
    return estimate(caps, looks, model, limit, by_masks);
}

int redraw_bytes_cell_by_cell(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit) {
    return estimate(caps, looks, model, limit, false);
}

void forget_row_floors(RowFloors& floors) { floors.bytes.fill(-1); }

void key_row_floors(RowFloors& floors, int cols, RepeatedGlyphs repeated) {
    if (floors.cols == cols && floors.repeated == repeated) return;
    forget_row_floors(floors);
    floors.cols = cols;
    floors.repeated = repeated;
}

bool prefer_redraw(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int changed_cells,
                   std::size_t diff_bytes, RowFloors* floors) {
    if (changed_cells < large_diff_cells) return false;
    const int diff = static_cast<int>(diff_bytes);
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);
    RowFloors none;
    if (!floors) floors = &none;
    key_row_floors(*floors, cols, looks.repeated);
    int floor = clear_bytes;
    for (int row = 0; row < rows && floor < diff; ++row) {
        int& bytes = floors->bytes[static_cast<std::size_t>(row)];
        if (bytes < 0) {
            const Cell* line = &model.cells[static_cast<std::size_t>(row * screen_cols)];
            bytes = row_bytes_at_least(row_masks(looks, line, line, cols), looks, line);
        }
        floor += bytes;
    }
    if (floor >= diff) return false;
    return redraw_bytes(caps, looks, model, diff) < diff;
}
