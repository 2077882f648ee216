// Cursor moves: the shortest bytes, its length told before it is written,
// and the cursor where it was sent.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cursor_moves.h"
#include "vt_screen.h"

namespace {

OutBuffer out;  // large: kept out of the stack

std::string written(const CursorMove& move) {
    out.len = 0;
    add_cursor_move(out, move);
    return std::string(out.view());
}

TerminalCaps caps_with_lf(bool lf) {
    TerminalCaps caps;
    caps.lf_moves_down = lf;
    return caps;
}

TEST(CursorMoves, ShortestBytesForEachKindOfMove) {
    struct Case {
        bool lf;
        CursorPlace from;
        int row;
        int col;
        std::string_view bytes;
    };
    const Case cases[] = {
        {true, {false, 1, 1}, 1, 1, "\x1b[H"},
        {true, {false, 7, 9}, 5, 1, "\x1b[5H"},
        {true, {false, 7, 9}, 1, 40, "\x1b[1;40H"},
        {true, {true, 4, 7}, 4, 7, ""},
        // To the start of the next rows: CR from column 3 on, BS from 2.
        {true, {true, 3, 65}, 4, 1, "\n\r"},
        {true, {true, 3, 2}, 4, 1, "\n\b"},
        {true, {true, 3, 1}, 4, 1, "\n"},
        {true, {true, 10, 40}, 13, 1, "\n\n\n\r"},
        // As many bytes as the absolute position: the absolute one.
        {true, {true, 2, 40}, 5, 1, "\x1b[5H"},
        {true, {true, 2, 1}, 1, 1, "\x1b[H"},
        {false, {true, 3, 65}, 4, 1, "\x1b[4H"},
        {false, {true, 12, 65}, 13, 1, "\x1b[B\r"},
        {true, {true, 5, 10}, 9, 10, "\x1b[4B"},
        {true, {true, 23, 1}, 1, 40, "\x1b[1;40H"},
        {true, {true, 10, 5}, 9, 5, "\x1b[A"},
        {true, {true, 5, 10}, 5, 8, "\b\b"},
        {true, {true, 5, 10}, 5, 6, "\x1b[4D"},
        {true, {true, 5, 10}, 5, 11, "\x1b[C"},
        {true, {true, 5, 10}, 5, 30, "\x1b[20C"},
        {true, {true, 5, 70}, 5, 3, "\x1b[67D"},
        {true, {true, 5, 70}, 5, 2, "\r\x1b[C"},
        {true, {true, 5, 10}, 7, 12, "\n\n\x1b[2C"},
    };
    for (const Case& c : cases) {
        const CursorMove move = cursor_move(caps_with_lf(c.lf), c.from, c.row, c.col);
        EXPECT_EQ(written(move), c.bytes) << c.from.row << "," << c.from.col << " to " << c.row << "," << c.col;
    }
}

// Between rows and columns near the edges and the digit counts' steps: the
// length weighed is the length written, never more than the absolute
// position's, and the bytes land the cursor on its target.
TEST(CursorMoves, LengthIsWhatIsWrittenAndTheCursorLands) {
    const int rows[] = {1, 2, 3, 4, 5, 9, 10, 11, 13, 24, 25};
    const int cols[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 14, 79, 80};
    for (const bool lf : {true, false}) {
        const TerminalCaps caps = caps_with_lf(lf);
        for (const int from_row : rows)
            for (const int from_col : cols)
                for (const int row : rows)
                    for (const int col : cols) {
                        const CursorMove move = cursor_move(caps, {true, from_row, from_col}, row, col);
                        const std::string bytes = written(move);
                        ASSERT_EQ(bytes.size(), move.len);
                        ASSERT_LE(move.len, absolute_move_length(row, col));
                        VtScreen vt;
                        vt.row = from_row;
                        vt.col = from_col;
                        vt.apply(bytes);
                        ASSERT_TRUE(vt.errors.empty()) << vt.errors.front();
                        ASSERT_EQ(vt.row, row) << from_row << "," << from_col << " to " << row << "," << col;
                        ASSERT_EQ(vt.col, col) << from_row << "," << from_col << " to " << row << "," << col;
                    }
    }
}

TEST(CursorMoves, NearTheBufferEndCutToWhatFits) {
    out.len = out.data.size() - 3;
    add_cursor_move(out, cursor_move(TerminalCaps{}, {}, 12, 34));
    EXPECT_EQ(out.len, out.data.size());
    EXPECT_EQ(std::string_view(out.data.data() + out.data.size() - 3, 3), "\x1b[1");
}

}  // namespace
