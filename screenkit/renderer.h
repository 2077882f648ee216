// Renders the screen model to terminal bytes, sending only what changed
// since the last render. Pure: model and what the terminal shows in, bytes
// out.
//
// Sequences it emits:
//   ESC [ H               cursor home
//   ESC [ r ; c H         cursor position (ESC [ r H for column 1)
//   ESC [ n A/B/C/D       cursor up, down, forward, back n (n omitted for 1)
//   ESC [ c G             cursor to column c
//   CR, LF, BS            cursor to column 1, down one, back one (LF only
//                         where the terminal does not turn it into CR LF)
//   ESC [ 2 J             erase the whole screen (only when cheaper)
//   ESC [ K               erase to the end of the line
//   ESC [ m               default colours
//   ESC [ f ; b m         foreground 30-37 or 90-97, background 40-47
//   ESC [ n b             repeat the last character n times (where supported)
//   ESC [ ? 25 h / l      show or hide the cursor
//   ESC ( 0 / ESC ( B     line-drawing or ASCII character set (non-UTF-8 only)
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console.h"

struct TerminalCaps {
    int rows = screen_rows;  // the terminal's size; the model is clipped to it
    int cols = screen_cols;
    bool utf8 = true;         // glyphs as UTF-8; otherwise VT100 line drawing
    bool rep = false;         // the terminal proved it repeats ASCII characters with ESC [ n b
    bool rep_utf8 = false;    // ... and multi-byte characters too
    bool colour = true;       // false: no colour sequences (NO_COLOR); reverse and bold instead
    bool lf_moves_down = true;  // LF moves straight down (no CR added by the tty)
    std::array<char, 256> legacy{};  // byte of the locale for glyphs >= 128 (0: none)
};

// What the terminal is known to show.
struct FrontBuffer {
    std::array<Cell, screen_rows * screen_cols> cells{};
    std::array<bool, screen_rows * screen_cols> known{};
    int cur_row = 0;  // 0: unknown
    int cur_col = 0;
    int attr = -1;          // -1: unknown
    int cursor_shown = -1;  // -1: unknown
    int line_set = -1;      // -1 unknown, 0 ASCII, 1 line drawing
};

// A fixed buffer of bytes: a render never allocates. What does not fit is
// dropped (a full screen needs well under the 64 KiB of a render buffer).
template <std::size_t N>
struct ByteBuffer {
    std::array<char, N> data{};
    std::size_t len = 0;

    void add(std::string_view s) {
        std::size_t n = s.size() < N - len ? s.size() : N - len;
        for (std::size_t i = 0; i < n; ++i) data[len + i] = s[i];
        len += n;
    }
    void add(char c) {
        if (len < N) data[len++] = c;
    }
    void add_number(int n) {
        char digits[12];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (k > 0) add(digits[--k]);
    }
    std::string_view view() const { return {data.data(), len}; }
};

using OutBuffer = ByteBuffer<65536>;

struct Renderer {
    TerminalCaps caps;
    FrontBuffer front;
    // Scratch space for the two ways of drawing a screen, kept here so that
    // a render allocates nothing.
    FrontBuffer trial_front;
    FrontBuffer cleared_front;
    std::array<OutBuffer, 2> buffers;
};

// Forgets what the terminal shows, so that the next render repaints it all.
void renderer_invalidate(Renderer& r);
// Forgets the cursor position, colours and character set (after bytes that
// were written around the renderer); the cells are still known.
void renderer_forget_state(Renderer& r);
// The bytes that bring the terminal to the model; valid until the next render.
std::string_view render(Renderer& r, const ScreenModel& model);
