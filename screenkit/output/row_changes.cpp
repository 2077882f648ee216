// The span finder.
#include "row_changes.h"

#include <algorithm>
#include <cstring>

#include "cell_words.h"

namespace {

struct Row {
    const CellLooks& looks;
    const Cell* shown;   // shown[c - 1]: column c
    const Cell* wanted;
    int cols;
    bool by_words;  // false: every test cell by cell

    bool same(int col) const { return looks_same(looks, shown[col - 1], wanted[col - 1]); }

    // The first column from `col` on whose cells differ in any bit; cols + 1
    // when none does.
    int next_difference(int col) const {
#if defined(__GNUC__)
        if (cell_vectors) {
            for (; col + cells_per_vector - 1 <= cols; col += cells_per_vector) {
                const unsigned bits = lane_bits(load_vector(&shown[col - 1]) != load_vector(&wanted[col - 1]));
                if (bits != 0) return col + first_lane_of_bits(bits);
            }
        }
#endif
        if (cell_words) {
            for (; col + cells_per_word - 1 <= cols; col += cells_per_word) {
                const std::uint64_t x = load_cells(&shown[col - 1]) ^ load_cells(&wanted[col - 1]);
                if (x != 0) return col + first_lane(nonzero_lanes(x));
            }
        }
        while (col <= cols && same_bits(shown[col - 1], wanted[col - 1])) ++col;
        return col;
    }

    int last_content() const {
        int c = cols;
#if defined(__GNUC__)
        if (cell_vectors && by_words) {
            for (; c >= cells_per_vector; c -= cells_per_vector) {
                const unsigned content = lane_bits((load_vector(&wanted[c - cells_per_vector]) & erased_test_mask) != 0);
                if (content != 0) return c - cells_per_vector + 1 + last_lane_of_bits(content);
            }
        }
#endif
        if (cell_words && by_words) {
            for (; c >= cells_per_word; c -= cells_per_word) {
                const std::uint64_t content = nonzero_lanes(load_cells(&wanted[c - cells_per_word]) & erased_test_lanes);
                if (content != 0) return c - cells_per_word + 1 + last_lane(content);
            }
        }
        for (; c >= 1; --c)
            if (!looks_erased(wanted[c - 1])) return c;
        return 0;
    }

    // Past the row's last content the model holds only erased blanks, and
    // such a blank looks the same as a shown blank on background 0 and as
    // nothing else, in colour or not: there the changed cells are the shown
    // ones that do not look erased.
    int changed_from(int col) const {
        int changed = 0;
#if defined(__GNUC__)
        if (cell_vectors && by_words && col + cells_per_vector - 1 <= cols) {
            LaneMask count{};
            for (; col + cells_per_vector - 1 <= cols; col += cells_per_vector)
                count -= (load_vector(&shown[col - 1]) & erased_test_mask) != 0;
            changed = sum_lanes(count);
        }
#endif
        if (cell_words && by_words) {
            for (; col + cells_per_word - 1 <= cols; col += cells_per_word)
                changed += count_lanes(nonzero_lanes(load_cells(&shown[col - 1]) & erased_test_lanes));
            for (; col <= cols; ++col) changed += looks_erased(shown[col - 1]) ? 0 : 1;
            return changed;
        }
        for (int c = col; c <= cols; ++c) changed += same(c) ? 0 : 1;
        return changed;
    }

    // How far from `col` the common case of span_end goes, eight or four
    // cells at a time: up to the first cell, within the row's last content,
    // that is not in `attr`, has the glyph shown, is blank over a shown
    // blank or begins three equal cells. A pair of equal cells needs no stop:
    // span_end would take both as one run of two, the second trimmed off
    // where it is unchanged, which the second's own test does here.
    int text_run_end(int col, int content_end, std::uint8_t attr) const {
        if (!cell_words || !by_words) return col;
        // The two cells after each are read too: up to the row's end.
#if defined(__GNUC__)
        const CellVector attr_lanes = CellVector{} + attr;
        if (cell_vectors) {
            const int last_vector = std::min(content_end - cells_per_vector + 1, cols - cells_per_vector - 1);
            for (; col <= last_vector; col += cells_per_vector) {
                const CellVector w = load_vector(&wanted[col - 1]);
                const CellVector s = load_vector(&shown[col - 1]);
                const CellVector next = load_vector(&wanted[col]);
                const CellVector after_next = load_vector(&wanted[col + 1]);
                // The lanes to stop at, the attribute's test inverted as bits.
                const LaneMask stop = (((w ^ s) & 0xFF) == 0) | (((w | s) & 0xDF) == 0) |
                                      ((w == next) & (next == after_next));
                const unsigned bits = lane_bits(stop) | (lane_bits((w >> 8) == attr_lanes) ^ all_lane_bits);
                if (bits != 0) return col + first_lane_of_bits(bits);
            }
        }
#endif
        const int last = std::min(content_end - cells_per_word + 1, cols - cells_per_word - 1);
        if (col > last) return col;
#if defined(__GNUC__)
        // The low four lanes of the vector: no second broadcast.
        std::uint64_t attr_bits;
        std::memcpy(&attr_bits, &attr_lanes, sizeof attr_bits);
#else
        const std::uint64_t attr_bits = lanes(attr);
#endif
        for (; col <= last; col += cells_per_word) {
            const std::uint64_t w = load_cells(&wanted[col - 1]);
            const std::uint64_t s = load_cells(&shown[col - 1]);
            const std::uint64_t next = load_cells(&wanted[col]);
            const std::uint64_t after_next = load_cells(&wanted[col + 1]);
            const std::uint64_t go = small_nonzero_lanes((w ^ s) & glyph_lanes) &
                                     small_nonzero_lanes((w | s) & blank_test_lanes) &
                                     small_zero_lanes(((w >> 8) & glyph_lanes) ^ attr_bits) &
                                     (nonzero_lanes(w ^ next) | nonzero_lanes(next ^ after_next));
            if (go != all_lanes) return col + first_lane(go ^ all_lanes);
        }
        return col;
    }

    // The column after the span that starts at `col`: the changed cells
    // from there that share its style, up to the next unchanged cell or the
    // row's last content; a run of equal cells that the terminal repeats
    // goes on over unchanged cells inside it, but never ends on one.
    int span_end(int col, int content_end) const {
        const std::uint8_t attr = wanted[col - 1].attr;
        const TextStyle& style = looks.styles[attr];
        int c = col;
        for (;;) {
            const Cell cell = wanted[c - 1];
            int count = 1;
            if (looks.glyphs[cell.glyph].repeats) {
                while (c + count <= cols && same_bits(wanted[c + count - 1], cell)) ++count;
                while (count > 1 && same(c + count - 1)) --count;
            }
            c = text_run_end(c + count, content_end, attr);
            // Most spans end at a cell shown as it is wanted.
            if (c <= content_end && same_bits(shown[c - 1], wanted[c - 1])) return c;
            // The common case, text: cells in the span's attribute with
            // another glyph than shown, so changed for certain, and none
            // equal to the next, so no repeat to weigh.
            while (c <= content_end) {
                const Cell w = wanted[c - 1];
                const Cell s = shown[c - 1];
                if (w.attr != attr || w.glyph == s.glyph || (is_blank(w) && is_blank(s)) || (c < cols && same_bits(w, wanted[c])))
                    break;
                ++c;
            }
            if (c > content_end) return c;
            const Cell next = wanted[c - 1];
            if (same(c) || (next.attr != attr && looks.styles[next.attr] != style)) return c;
        }
    }
};

}  // namespace

RowChanges find_row_changes(const CellLooks& looks, const TerminalCaps& caps, const Cell* shown, const Cell* wanted,
                            int cols, bool skip_equal) {
    const Row row{looks, shown, wanted, cols, skip_equal};
    RowChanges changes;
    bool content_known = false;
    int col = 1;
    while (col <= cols) {
        if (skip_equal) col = row.next_difference(col);
        if (col > cols) break;
        if (row.same(col)) {
            ++col;
            continue;
        }
        if (!content_known) {
            changes.content_end = row.last_content();
            content_known = true;
        }
        if (col > changes.content_end) {
            const int tail = row.changed_from(col);
            if (tail > 1 || caps.cols > screen_cols) {
                changes.erase_from = col;
                changes.changed += tail;
                return changes;
            }
        }
        const int end = row.span_end(col, changes.content_end);
        changes.spans[static_cast<std::size_t>(changes.count++)] = {static_cast<std::int16_t>(col),
                                                                     static_cast<std::int16_t>(end)};
        changes.changed += end - col;
        col = end;
    }
    return changes;
}
