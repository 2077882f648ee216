// Writing the cursor move the renderer chose.
#include "cursor_moves.h"

#include <cstring>

namespace {

// Room for any move: two counts of decimal_max_digits and their sequences.
constexpr std::size_t max_move_bytes = 32;

// ESC [ n followed by `final_byte`, the count left out when 1.
char* put_csi(char* o, int n, char final_byte) {
    o[0] = '\x1b';
    o[1] = '[';
    o += 2;
    if (n != 1) o += format_decimal(n, o);
    *o++ = final_byte;
    return o;
}

char* put_absolute(char* o, int row, int col) {
    o[0] = '\x1b';
    o[1] = '[';
    o += 2;
    if (row != 1 || col != 1) o += format_decimal(row, o);
    if (col != 1) {
        *o++ = ';';
        o += format_decimal(col, o);
    }
    *o++ = 'H';
    return o;
}

// Writes the move at `o`, which has room for max_move_bytes; returns its
// end. Single steps are stored as a block of the most there can be, of
// which only the move's count is kept.
char* put_move(char* o, const CursorMove& m) {
    if (m.absolute) return put_absolute(o, m.a, m.b);
    if (m.lfs) {
        std::memcpy(o, "\n\n\n", max_single_steps);
        o += m.a;
    } else if (m.a > 0) {
        o = put_csi(o, m.a, 'B');
    } else if (m.a < 0) {
        o = put_csi(o, -m.a, 'A');
    }
    *o = '\r';
    o += m.cr ? 1 : 0;
    if (m.b > 0) {
        o = put_csi(o, m.b, 'C');
    } else if (-m.b <= max_single_steps) {
        std::memcpy(o, "\b\b\b", max_single_steps);
        o -= m.b;
    } else {
        o = put_csi(o, -m.b, 'D');
    }
    return o;
}

// Near the end of the buffer: through a copy, which add cuts to what fits.
[[gnu::noinline]] void add_move_at_end(OutBuffer& out, const CursorMove& move) {
    char bytes[max_move_bytes];
    out.add(std::string_view(bytes, static_cast<std::size_t>(put_move(bytes, move) - bytes)));
}

}  // namespace

void add_cursor_move(OutBuffer& out, const CursorMove& move) {
    if (out.data.size() - out.len < max_move_bytes) {
        add_move_at_end(out, move);
        return;
    }
    char* start = out.data.data() + out.len;
    out.len += static_cast<std::size_t>(put_move(start, move) - start);
}
