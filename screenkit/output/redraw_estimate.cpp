// The clear-or-diff estimate.
#include "redraw_estimate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cell_words.h"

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

// A floor under row_bytes, cheap enough to rule a redraw out before the
// estimate runs. Of what row_bytes counts for a cell with content: at least
// a byte of glyph, unless it equals the cell before it; then, where the
// terminal repeats it, the repeat sequence where the run begins and nothing
// after (where the glyphs repeated are not known, nothing); and at least a
// byte of gap after a blank (the first content of the row: the whole move).
// Branch-free over the row's cells as numbers: eight at a time where the
// compiler has vector types (the last eight of the row overlapping the
// ones before, their repeated lanes left out), else as the compiler's own
// loop over a copy of the row.
int row_bytes_at_least(const CellLooks& looks, const Cell* line, int cols) {
#if defined(__GNUC__)
    if (cell_vectors && cols >= cells_per_vector + 2) {
        const auto repeats = [&looks](const Cell& c) {
            switch (looks.repeated) {
                case RepeatedGlyphs::None: return false;
                case RepeatedGlyphs::All: return true;
                case RepeatedGlyphs::OneByte: return c.glyph == 0 || (c.glyph >= first_printable_ascii && c.glyph <= last_printable_ascii);
                case RepeatedGlyphs::Mixed: break;
            }
            return false;
        };
        const bool known = looks.repeated != RepeatedGlyphs::Mixed;
        // Columns 1 and 2 on their own: nothing to repeat before column 1,
        // no run that began before column 1.
        int glyph_bytes = 0;
        int gap_bytes = 0;
        for (int col = 0; col < 2; ++col) {
            if (looks_erased(line[col])) continue;
            const bool equal = col == 1 && same_bits(line[1], line[0]);
            glyph_bytes += !equal ? 1 : repeats(line[col]) ? repeat_start_bytes : known ? 1 : 0;
            gap_bytes += col == 0 || looks_erased(line[0]) ? 1 : 0;
        }
        // Glyph and gap bytes together, lane by lane; the gaps on their own
        // too, for the move to the first content.
        LaneMask bytes{};
        LaneMask gaps{};
        const bool all_repeat = looks.repeated == RepeatedGlyphs::All;
        const bool one_byte_repeat = looks.repeated == RepeatedGlyphs::OneByte;
        const auto add = [&](int col, LaneMask keep) {
            const CellVector here = load_vector(&line[col]);
            const CellVector left = load_vector(&line[col - 1]);
            const LaneMask content = ((here & erased_test_mask) != 0) & keep;
            const LaneMask equal = here == left;
            LaneMask repeated = all_repeat ? ~LaneMask{} : LaneMask{};
            if (one_byte_repeat) {
                repeated = ((here & 0xFF) == 0) | printable_glyph_lanes(here);
            }
            const LaneMask not_repeated = known ? ~repeated : LaneMask{};
            const LaneMask gap = content & ((left & erased_test_mask) == 0);
            bytes -= (content & (~equal | not_repeated)) + gap;
            bytes += content & equal & repeated & (left != load_vector(&line[col - 2])) & repeat_start_bytes;
            gaps -= gap;
        };
        int col = 2;
        for (; col + cells_per_vector <= cols; col += cells_per_vector) add(col, ~LaneMask{});
        if (col < cols) {
            constexpr LaneMask lane_index = {0, 1, 2, 3, 4, 5, 6, 7};
            const int repeated = col - (cols - cells_per_vector);
            add(cols - cells_per_vector, lane_index >= static_cast<std::int16_t>(repeated));
        }
        const int all_gaps = gap_bytes + sum_lanes(gaps);
        return glyph_bytes + gap_bytes + sum_lanes(bytes) + (all_gaps > 0 ? row_move_bytes - 1 : 0);
    }
#endif
    std::uint16_t bits[screen_cols + 1];
    bits[0] = cell_bits(erased_cell);  // before column 1: nothing to repeat, a gap
    std::memcpy(bits + 1, line, static_cast<std::size_t>(cols) * sizeof(Cell));
    constexpr unsigned glyph_bits = 0x00FF;
    constexpr unsigned background_bits = background_mask << 8;
    unsigned glyph_bytes = 0;
    unsigned gap_bytes = 0;
    for (int col = 1; col <= cols; ++col) {
        const unsigned here = bits[col];
        const unsigned left = bits[col - 1];
        const unsigned here_content = ((here & glyph_bits) != ' ' && (here & glyph_bits) != 0) | ((here & background_bits) != 0);
        const unsigned left_content = ((left & glyph_bits) != ' ' && (left & glyph_bits) != 0) | ((left & background_bits) != 0);
        glyph_bytes += here_content & (here != left);
        gap_bytes += here_content & (left_content ^ 1u);
    }
    return static_cast<int>(glyph_bytes + gap_bytes) + (gap_bytes > 0 ? row_move_bytes - 1 : 0);
}

}  // namespace

int redraw_bytes(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int limit) {
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);
    int bytes = clear_bytes;
    for (int row = 0; row < rows && bytes < limit; ++row)
        bytes += row_bytes(looks, &model.cells[static_cast<std::size_t>(row * screen_cols)], cols);
    return bytes;
}

void forget_row_floors(RowFloors& floors) { floors.bytes.fill(-1); }

bool prefer_redraw(const TerminalCaps& caps, const CellLooks& looks, const ScreenModel& model, int changed_cells,
                   std::size_t diff_bytes, RowFloors* floors) {
    if (changed_cells < large_diff_cells) return false;
    const int diff = static_cast<int>(diff_bytes);
    const int rows = std::min(screen_rows, caps.rows);
    const int cols = std::min(screen_cols, caps.cols);
    RowFloors none;
    if (!floors) floors = &none;
    if (floors->cols != cols || floors->repeated != looks.repeated) {
        forget_row_floors(*floors);
        floors->cols = cols;
        floors->repeated = looks.repeated;
    }
    int floor = clear_bytes;
    for (int row = 0; row < rows && floor < diff; ++row) {
        int& bytes = floors->bytes[static_cast<std::size_t>(row)];
        if (bytes < 0) bytes = row_bytes_at_least(looks, &model.cells[static_cast<std::size_t>(row * screen_cols)], cols);
        floor += bytes;
    }
    if (floor >= diff) return false;
    return redraw_bytes(caps, looks, model, diff) < diff;
}
