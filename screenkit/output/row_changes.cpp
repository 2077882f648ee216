// The span finder.
#include "row_changes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// Cells are compared as bytes, four at a time.
static_assert(std::has_unique_object_representations_v<Cell> && sizeof(Cell) == 2);

namespace {

constexpr int cells_per_word = 4;

bool same_word(const Cell* a, const Cell* b) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

struct Row {
    const CellLooks& looks;
    const Cell* shown;   // shown[c - 1]: column c
    const Cell* wanted;
    int cols;

    bool same(int col) const { return looks_same(looks, shown[col - 1], wanted[col - 1]); }

    int last_content() const {
        for (int c = cols; c >= 1; --c)
            if (!looks_erased(wanted[c - 1])) return c;
        return 0;
    }

    int changed_from(int col) const {
        int changed = 0;
        for (int c = col; c <= cols; ++c) changed += same(c) ? 0 : 1;
        return changed;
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
            c += count;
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
    const Row row{looks, shown, wanted, cols};
    RowChanges changes;
    bool content_known = false;
    int col = 1;
    while (col <= cols) {
        if (skip_equal)
            while (col + cells_per_word - 1 <= cols && same_word(&shown[col - 1], &wanted[col - 1]))
                col += cells_per_word;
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
