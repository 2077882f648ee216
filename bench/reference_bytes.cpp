// Reference byte counts for the benchmark.
#include "reference_bytes.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cp437.h"
#include "decimal.h"
#include "screen_cost.h"

std::size_t naive_bytes(const std::vector<ScreenModel>& frames) {
    std::size_t total = 0;
    for (const ScreenModel& f : frames) {
        total += std::strlen("\x1b[H\x1b[2J");
        for (int row = 1; row <= screen_rows; ++row) {
            int last = 0;
            for (int col = 1; col <= screen_cols; ++col)
                if (!looks_erased(f.at(row, col))) last = col;
            if (last == 0) continue;
            char digits[decimal_max_digits];
            total += std::strlen("\x1b[") + format_decimal(row, digits) + std::strlen(";1H");
            int attr = -1;
            for (int col = 1; col <= last; ++col) {
                const Cell& c = f.at(row, col);
                if (c.attr != attr) {
                    total += std::strlen("\x1b[0;30;47m");
                    attr = c.attr;
                }
                total += glyph_bytes(c.glyph);
            }
        }
        total += std::strlen("\x1b[23;1H");
    }
    return total;
}

namespace {

// Reads whatever the pty has within timeout_ms.
std::size_t drain(int fd, int timeout_ms, std::string* keep = nullptr) {
    std::size_t total = 0;
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return total;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return total;
        total += static_cast<std::size_t>(n);
        if (keep) keep->append(buf, static_cast<std::size_t>(n));
        timeout_ms = std::min(timeout_ms, 20);
    }
}

}  // namespace

std::size_t ncurses_bytes(const std::vector<ScreenModel>& frames) {
    int master = -1, slave = -1;
    winsize ws{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return 0;
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    FILE* out = fdopen(dup(slave), "w");
    FILE* in = fdopen(dup(slave), "r");
    setenv("TERM", "xterm-256color", 1);
    SCREEN* screen = newterm("xterm-256color", out, in);
    set_term(screen);
    start_color();
    use_default_colors();
    init_pair(1, COLOR_BLACK, COLOR_WHITE);
    init_pair(2, COLOR_BLUE, COLOR_BLACK);
    raw();
    noecho();
    nonl();
    drain(master, 50);
    std::size_t total = 0;
    for (const ScreenModel& f : frames) {
        for (int row = 1; row <= screen_rows; ++row)
            for (int col = 1; col <= screen_cols; ++col) {
                if (row == screen_rows && col == screen_cols) continue;  // the cell that would scroll
                const Cell& c = f.at(row, col);
                wchar_t wc[2] = {static_cast<wchar_t>(cp437_unicode[c.glyph == 0 ? 32 : c.glyph]), 0};
                short pair = c.attr == reverse_attr ? 1 : c.attr == emphasis_attr ? 2 : 0;
                cchar_t cc;
                setcchar(&cc, wc, A_NORMAL, pair, nullptr);
                mvadd_wch(row - 1, col - 1, &cc);
            }
        curs_set(f.cursor_visible ? 1 : 0);
        move(f.row - 1, std::min(f.col, screen_cols) - 1);
        refresh();
        fflush(out);
        total += drain(master, 30);
    }
    endwin();
    delscreen(screen);
    fclose(out);
    fclose(in);
    close(slave);
    close(master);
    return total;
}

