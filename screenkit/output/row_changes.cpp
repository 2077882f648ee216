// The span finder.
#include "row_changes.h"

#include <algorithm>

#include "byte_buffer.h"

namespace {

// Adds the span of 0-based columns first to end - 1.
void add_span(RowChanges& changes, int first, int end) {
    changes.spans[static_cast<std::size_t>(changes.count++)] = {static_cast<std::int16_t>(first + 1),
                                                                 static_cast<std::int16_t>(end + 1)};
}

// The changed cells from 0-based column `at` on.
int changed_from(const RowMasks& m, int at) { return count(m.changed & ~below(at)); }

// Cell by cell: what the masks must match.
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

    // Past the row's last content the model holds only erased blanks, and
    // such a blank looks the same as a shown blank on background 0 and as
    // nothing else, in colour or not.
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
        const TextStyle& style = looks.styles[wanted[col - 1].attr];
        int c = col;
        for (;;) {
            const Cell cell = wanted[c - 1];
            int count = 1;
            if (looks.glyphs[cell.glyph].repeats) {
                while (c + count <= cols && same_bits(wanted[c + count - 1], cell)) ++count;
                while (count > 1 && same(c + count - 1)) --count;
            }
            c += count;
            if (c > content_end || same(c) || looks.styles[wanted[c - 1].attr] != style) return c;
        }
    }
};

// The same from the row's masks. A span stops only at an unchanged cell or
// another attribute: changed cells in one attribute go on whatever their
// runs, and an unchanged cell goes on only inside a repeated run with a
// changed cell after it.
struct MaskedRow {
    const CellLooks& looks;
    const Cell* wanted;
    const RowMasks& m;
    ColumnBits stops;       // the cells to look at
    ColumnBits equal_left;  // the wanted cell equals the one before it
    int content_end;        // 0-based: the first column past the row's last content

    MaskedRow(const CellLooks& l, const Cell* w, const RowMasks& masks, int end)
        : looks(l), wanted(w), m(masks), stops(~masks.changed | masks.attr_edge),
          equal_left(shifted_right(masks.equal_next)), content_end(end) {}

    // Columns 0-based: the span from `i`, a changed cell before the row's
    // content end in `style`, up to the cell after it.
    int span_end(int i, const TextStyle& style) const {
        int c = i + 1;
        for (;;) {
            c = next_set(stops, c);
            if (c >= content_end) return content_end;
            if (test(m.changed, c)) {
                if (looks.styles[wanted[c].attr] != style) return c;
                ++c;
                continue;
            }
            // Inside a run of equal cells that began in the span, which
            // the terminal repeats: the run goes on to its last changed cell.
            if (!test(equal_left, c) || !looks.glyphs[wanted[c].glyph].repeats) return c;
            const int run_end = next_set(~m.equal_next, c) + 1;
            const int last = last_set_below(m.changed, run_end);
            if (last < c) return c;
            c = last + 1;
            if (c >= content_end) return c;
        }
    }

    // Whether the span from `next` goes out in one piece with the one that
    // ends before `end`, in `style`, the unchanged cells between re-sent:
    // when the cursor would re-send them to reach the next span, the bytes
    // are the same. That is when the gap is short, in the same style, in
    // glyphs of either character set and shorter than a move, the next span
    // has the same style, and no run of equal cells crosses a join (each
    // side would weigh its own).
    bool joins(const TerminalCaps& caps, int end, int next, const TextStyle& style) const {
        const int gap = next - end;
        if (gap < 1 || gap > max_gap_cells || end >= caps.cols) return false;
        if (same_bits(wanted[end - 1], wanted[end]) || same_bits(wanted[next - 1], wanted[next])) return false;
        const std::uint8_t attr = wanted[end - 1].attr;
        const auto same_style = [&](const Cell cell) { return cell.attr == attr || looks.styles[cell.attr] == style; };
        if (!same_style(wanted[next])) return false;
        int cost = 0;
        for (int c = end; c < next; ++c) {
            const Cell cell = wanted[c];
            const Glyph& glyph = looks.glyphs[cell.glyph];
            if (!same_style(cell) || glyph.plain_in != charset_bit_all) return false;
            cost += glyph.len;
        }
        return cost < csi_length(gap);
    }
};

// The pieces of a row in one attribute, with no unchanged cell inside a
// repeated run after a changed one, and gaps of plain ASCII or none that
// would join: there the spans are the runs of changed cells before the
// content end, and the gaps that join are found for all spans at once.
// False, with `changes` untouched, when the row is not such a row.
bool pieces_at_once(RowChanges& changes, const MaskedRow& row, const TerminalCaps& caps, int cols) {
    const RowMasks& m = row.m;
    if (any(m.attr_edge)) return false;
    const int content_end = changes.content_end;
    const ColumnBits content = below(content_end);
    const ColumnBits changed = m.changed & content;
    const ColumnBits unchanged = ~m.changed & content;
    const ColumnBits equal = m.equal_next;
    const ColumnBits after_changed = shifted_right(changed);
    const ColumnBits after_equal = shifted_right(equal);
    // An unchanged cell equal to the changed one before it, which the
    // terminal repeats: a span goes on over it if the run has a changed
    // cell after it (a pair of letters has none).
    const ColumnBits in_run = unchanged & after_changed & after_equal;
    const bool runs_stop = all_set_bits(in_run, [&](int i) {
        if (!row.looks.glyphs[row.wanted[i].glyph].repeats) return true;
        for (int c = i + 1; c < content_end && test(row.equal_left, c); ++c)
            if (test(changed, c)) return false;
        return true;
    });
    if (!runs_stop) return false;
    // Gaps of one, two and three unchanged cells between changed ones, by
    // their first cell; a join needs no cell equal to the next across
    // either end of the gap. A fourth cell would cost a move's bytes.
    static_assert(max_gap_cells == 4);
    const ColumnBits gap_first = unchanged & after_changed & ~after_equal;  // may begin a gap
    const ColumnBits gap_last = shifted_left<1>(changed) & ~equal;          // may end one
    const ColumnBits one = gap_first & gap_last;
    const ColumnBits two_unchanged = gap_first & shifted_left<1>(unchanged);
    const ColumnBits two = two_unchanged & shifted_left<1>(gap_last);
    const ColumnBits three = two_unchanged & shifted_left<2>(unchanged) & shifted_left<2>(gap_last);
    const ColumnBits joined = one | two | three | shifted_right<1>(two | three) | shifted_right<2>(three);
    int joined_cells = 0;
    if (any(joined)) {
        if (row.looks.ascii_plain_in != charset_bit_all) return false;
        const bool plain = all_set_bits(joined, [&](int c) {
            ++joined_cells;
            const std::uint8_t glyph = row.wanted[c].glyph;
            return is_printable_ascii(glyph);
        });
        if (!plain) return false;
    }
    // The pieces: their cells less the unchanged ones re-sent changed.
    const ColumnBits pieces = changed | joined;
    changes.changed = -joined_cells;
    int end = 0;
    for (int first = next_set(pieces, 0); first < content_end; first = next_set(pieces, end)) {
        end = std::min(next_set(~pieces, first), content_end);
        add_span(changes, first, end);
        changes.changed += end - first;
    }
    // Past the content: one erase, or a single cell, which may join the
    // last piece.
    const int tail = next_set(m.changed, content_end);
    if (tail >= cols) return true;
    const int tail_cells = changed_from(m, content_end);
    if (tail_cells > 1 || caps.cols > screen_cols) {
        changes.erase_from = tail + 1;
        changes.changed += tail_cells;
        return true;
    }
    changes.changed += 1;
    if (changes.count > 0 && row.joins(caps, end, tail, row.looks.styles[row.wanted[tail].attr])) {
        changes.spans[static_cast<std::size_t>(changes.count - 1)].end = static_cast<std::int16_t>(tail + 2);
    } else {
        add_span(changes, tail, tail + 1);
    }
    return true;
}

// The spans from the masks, joined into pieces or not.
template <bool join>
RowChanges changes_from_masks(const CellLooks& looks, const TerminalCaps& caps, const Cell* wanted, int cols,
                              const RowMasks& masks) {
    RowChanges changes;
    int i = next_set(masks.changed, 0);
    if (i == no_column) return changes;
    changes.content_end = last_set(masks.content) + 1;
    const MaskedRow row(looks, wanted, masks, changes.content_end);
    if constexpr (join)
        if (pieces_at_once(changes, row, caps, cols)) return changes;
    // Past the content: an erase when more than one cell is due there.
    const auto erases_from = [&](int at) { return caps.cols > screen_cols || changed_from(masks, at) > 1; };
    while (i < cols) {
        if (i >= changes.content_end && erases_from(i)) {
            changes.erase_from = i + 1;
            changes.changed += changed_from(masks, i);
            return changes;
        }
        const TextStyle& style = looks.styles[wanted[i].attr];
        const int first = i;
        int end;
        for (;;) {
            // Past the content, a single changed cell is written on its own.
            end = i < changes.content_end ? row.span_end(i, style) : i + 1;
            changes.changed += end - i;
            i = next_set(masks.changed, end);
            if (!join || i >= cols || !row.joins(caps, end, i, style) || (i >= changes.content_end && erases_from(i)))
                break;
        }
        add_span(changes, first, end);
    }
    return changes;
}

}  // namespace

RowChanges find_row_changes(const CellLooks& looks, const TerminalCaps& caps, const Cell* shown, const Cell* wanted,
                            int cols, bool skip_equal) {
    if (skip_equal) return changes_from_masks<false>(looks, caps, wanted, cols, row_masks(looks, shown, wanted, cols));
    const Row row{looks, shown, wanted, cols};
    RowChanges changes;
    bool content_known = false;
    int col = 1;
    while (col <= cols) {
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
        add_span(changes, col - 1, end - 1);
        changes.changed += end - col;
        col = end;
    }
    return changes;
}

RowChanges find_row_pieces(const CellLooks& looks, const TerminalCaps& caps, const Cell* wanted, int cols,
                           const RowMasks& masks) {
    return changes_from_masks<true>(looks, caps, wanted, cols, masks);
}
