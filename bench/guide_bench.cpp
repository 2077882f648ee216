// Measures what the programs cost a terminal and a user: bytes for a full
// tour against ncurses, a naive renderer and a lower bound; key-to-screen
// latency and start-up against cat on the same kind of pty; peak memory;
// heap allocations after start-up.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "cp437.h"
#include "rendering_io.h"
#include "renderer.h"
#include "screen_cost.h"
#include "summary.h"
#include "tour.h"
#include "chapter_screens.h"
#include "treatment_menu.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- byte counts ------------------------------------------------------------

bool blank(const Cell& c) { return c.glyph == ' ' || c.glyph == 0; }

std::size_t naive_bytes(const std::vector<ScreenModel>& frames) {
    std::size_t total = 0;
    for (const ScreenModel& f : frames) {
        total += std::strlen("\x1b[H\x1b[2J");
        for (int row = 1; row <= screen_rows; ++row) {
            int last = 0;
            for (int col = 1; col <= screen_cols; ++col)
                if (!blank(f.at(row, col)) || (f.at(row, col).attr & 0x70)) last = col;
            if (last == 0) continue;
            total += std::strlen("\x1b[") + std::to_string(row).size() + std::strlen(";1H");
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

// ---- programs on a pty --------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int master = -1;
};

// Starts argv on a fresh 80x25 pty, its terminal in raw mode as a shell would leave it for cat.
Child spawn(const std::vector<std::string>& argv, bool raw_first) {
    Child c;
    winsize ws{25, 80, 0, 0};
    c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        if (raw_first) {
            termios mode{};
            tcgetattr(STDIN_FILENO, &mode);
            cfmakeraw(&mode);
            tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        }
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("TMUX");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return c;
}

// Reads until `want` bytes have arrived.
bool read_bytes(int fd, std::size_t want, std::string* keep = nullptr) {
    std::size_t got = 0;
    char buf[65536];
    while (got < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
        if (keep) keep->append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

bool read_until(int fd, const std::string& marker, std::string& seen) {
    while (seen.find(marker) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        char buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

rusage finish(Child& c) {
    rusage usage{};
    int status = 0;
    drain(c.master, 200);
    if (wait4(c.pid, &status, WNOHANG, &usage) == 0) {
        kill(c.pid, SIGTERM);
        drain(c.master, 100);
        wait4(c.pid, &status, 0, &usage);
    }
    close(c.master);
    return usage;
}

std::string program(const char* name) { return std::string(GUIDE_BIN_DIR) + "/" + name; }

struct Stats {
    double median;
    double p99;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Times from writing each key until the first bytes of the answer are
// read back; the renderer writes a screen change in one write.
Stats round_trips(int master, int keys, const char* cycle) {
    std::vector<double> samples;
    const std::size_t period = std::strlen(cycle);
    for (int i = 0; i < keys; ++i) {
        const char key = cycle[static_cast<std::size_t>(i) % period];
        auto t0 = Clock::now();
        (void)!write(master, &key, 1);
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, 5000);
        samples.push_back(ms_since(t0));
        drain(master, 2);
    }
    return stats(samples);
}

Stats remedies_latency(int keys) {
    Child c = spawn({program("remedies")}, false);
    std::string seen;
    read_until(c.master, "P R O G R A M", seen);
    drain(c.master, 50);
    (void)!write(c.master, " ", 1);
    seen.clear();
    read_until(c.master, "Number ?     >>", seen);
    drain(c.master, 50);
    // Typing and erasing one character keeps the entry short.
    Stats result = round_trips(c.master, keys, "x\x7f");
    finish(c);
    return result;
}

Stats cat_latency(int keys) {
    Child c = spawn({"cat"}, true);
    Stats result = round_trips(c.master, keys, "x");
    finish(c);
    return result;
}

// Start-up to the complete title screen, and cat printing the same bytes.
std::pair<Stats, Stats> startup(int runs, const ScreenModel& title) {
    static Renderer r;
    r.caps = xterm_caps();
    renderer_invalidate(r);
    std::string screen = "\x1b[?7l" + std::string(render(r, title));
    char path[] = "/tmp/guide-bench-XXXXXX";
    int fd = mkstemp(path);
    (void)!write(fd, screen.data(), screen.size());
    close(fd);
    std::vector<double> ours, cat;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        Child c = spawn({program("remedies")}, false);
        read_bytes(c.master, screen.size());
        ours.push_back(ms_since(t0));
        finish(c);
        t0 = Clock::now();
        Child k = spawn({"cat", path}, true);
        read_bytes(k.master, screen.size());
        cat.push_back(ms_since(t0));
        finish(k);
    }
    unlink(path);
    return {stats(ours), stats(cat)};
}

// The bytes a terminal sends for keys: characters as themselves, Enter as CR.
std::string key_bytes(const std::vector<Key>& keys) {
    std::string bytes;
    for (const Key& k : keys) bytes += k.code == KeyCode::Enter ? '\r' : static_cast<char>(k.value);
    return bytes;
}

struct RealTour {
    std::size_t bytes;
    long max_rss_kib;
};

RealTour real_tour(const char* name, const std::string& keys) {
    Child c = spawn({program(name)}, false);
    std::string seen;
    read_until(c.master, "P R O G R A M", seen);
    (void)!write(c.master, keys.data(), keys.size());
    std::size_t bytes = seen.size() + drain(c.master, 500);
    rusage usage = finish(c);
    return {bytes, usage.ru_maxrss};
}

// ---- allocations ------------------------------------------------------------------

std::size_t allocations_after_startup() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k = {text_key(' ')};
        for (const Key& key : menu_tour_keys()) k.push_back(key);
        return k;
    }();
    static RenderingIo io(keys);
    static Console con;
    con.io = &io;
    show_title_screen(con, 4, " TREATMENT MENU II ", 22);
    std::size_t before = allocation_count();
    run_treatment_menu(con);
    return allocation_count() - before;
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::vector<ScreenModel> remedies_frames = remedies_tour();
    std::vector<ScreenModel> recap_frames = recap_tour();

    std::printf("%-34s %10s %10s %10s %10s\n", "bytes for a full tour", "ours", "ncurses", "naive", "bound");
    for (auto [name, frames] : {std::pair{"remedies", &remedies_frames}, std::pair{"recap", &recap_frames}}) {
        std::size_t o = rendered_bytes(*frames, xterm_caps()), n = ncurses_bytes(*frames), v = naive_bytes(*frames),
                    b = changed_cell_bytes(*frames);
        std::printf("%-34s %10zu %10zu %10zu %10zu\n", name, o, n, v, b);
        std::printf("%-34s %10.3f %10.3f %10.3f %10.3f\n", "  ratio to ncurses", double(o) / double(n), 1.0,
                    double(v) / double(n), double(b) / double(n));
        std::size_t plain = rendered_bytes(*frames, TerminalCaps{});
        std::printf("%-34s %10zu %10.3f\n", "  ours without repeat sequence", plain, double(plain) / double(n));
    }
    RealTour rt = real_tour("remedies", " " + key_bytes(menu_tour_keys()));
    RealTour ct = real_tour("recap", "     ");
    std::printf("%-34s %10zu\n", "remedies on a pty, bytes read", rt.bytes);
    std::printf("%-34s %10zu\n", "recap on a pty, bytes read", ct.bytes);

    const int keys = 400;
    Stats ours = remedies_latency(keys);
    Stats cat = cat_latency(keys);
    std::printf("\n%-34s %10s %10s %10s\n", "key to screen (ms)", "median", "p99", "ratio");
    std::printf("%-34s %10.3f %10.3f %10.2f\n", "remedies, typing at the menu", ours.median, ours.p99,
                ours.median / cat.median);
    std::printf("%-34s %10.3f %10.3f\n", "cat round trip", cat.median, cat.p99);

    auto [start_ours, start_cat] = startup(30, remedies_frames.front());
    std::printf("\n%-34s %10s %10s %10s\n", "start-up to title screen (ms)", "median", "p99", "ratio");
    std::printf("%-34s %10.3f %10.3f %10.2f\n", "remedies", start_ours.median, start_ours.p99,
                start_ours.median / start_cat.median);
    std::printf("%-34s %10.3f %10.3f\n", "cat of the same screen", start_cat.median, start_cat.p99);

    std::printf("\n%-34s %10s\n", "peak resident memory", "KiB");
    std::printf("%-34s %10ld\n", "remedies, full tour", rt.max_rss_kib);
    std::printf("%-34s %10ld\n", "recap, full tour", ct.max_rss_kib);

    std::printf("\n%-34s %10zu\n", "heap allocations after start-up", allocations_after_startup());
    return 0;
}
