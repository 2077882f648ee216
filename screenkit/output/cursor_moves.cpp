// Cursor moves near the end of the output buffer.
#include "cursor_moves.h"

void add_cursor_move_at_end(OutBuffer& out, const CursorMove& move) {
    char bytes[max_move_bytes];
    out.add(std::string_view(bytes, static_cast<std::size_t>(put_cursor_move(bytes, move) - bytes)));
}
