// The renderer's bytes as a fingerprint, for comparing two versions of it:
// both tours and thousands of random screens (changed tour screens, random
// screens, typing-sized edits, long runs, rows ending in assorted blanks,
// the corner cell, forgotten state and repaints) on every kind of terminal
// the capabilities allow, several sizes each. Prints, per kind, the byte
// count and a 64-bit FNV-1a hash of all frames (frame ends included); two
// builds that print the same lines sent the same bytes. With a file name,
// writes every frame's raw bytes there too (hundreds of MB).
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "renderer.h"
#include "tour.h"

namespace {

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    std::uint64_t n = 0;
    void add(std::string_view s) {
        for (unsigned char c : s) { h ^= c; h *= 1099511628211ull; }
        n += s.size();
        h ^= 0xFF; h *= 1099511628211ull;  // frame boundary
    }
};

std::FILE* raw = nullptr;
Renderer r;

void frame(Hash& hash, const ScreenModel& m) {
    const std::string_view bytes = render(r, m);
    hash.add(bytes);
    if (raw) std::fwrite(bytes.data(), 1, bytes.size(), raw);
}

const std::uint8_t attrs[] = {0x07, 0x70, 0x01, 0x17, 0x0F, 0x70, 0x87, 0x00, 0x4E, 0x1F, 0x77, 0x08, 0x47, 0xF0};

Cell random_cell(std::mt19937& rng) {
    const unsigned k = rng() % 10;
    std::uint8_t g;
    if (k < 2) g = ' ';
    else if (k == 2) g = 0;
    else if (k < 6) g = static_cast<std::uint8_t>('a' + rng() % 4);
    else if (k < 8) g = static_cast<std::uint8_t>(0xB0 + rng() % 0x30);  // line glyphs
    else g = static_cast<std::uint8_t>(rng() % 256);
    return Cell{g, attrs[rng() % (sizeof attrs)]};
}

void mutate(ScreenModel& m, std::mt19937& rng, int edits, int max_run) {
    for (int k = edits; k > 0; --k) {
        const std::size_t at = rng() % m.cells.size();
        const Cell cell = random_cell(rng);
        const std::size_t len = rng() % static_cast<unsigned>(max_run) + 1;
        for (std::size_t c = at; c < std::min(m.cells.size(), at + len); ++c) m.cells[c] = cell;
    }
    m.row = static_cast<int>(rng() % 25) + 1;
    m.col = static_cast<int>(rng() % 81) + 1;
    m.cursor_visible = rng() % 2;
}

void run_kind(const TerminalCaps& caps, const char* name, const std::vector<std::vector<ScreenModel>>& tours) {
    Hash hash;
    r = Renderer{};
    r.caps = caps;
    renderer_invalidate(r);
    for (const auto& tour : tours)
        for (const ScreenModel& m : tour) frame(hash, m);
    std::mt19937 rng(12345);
    std::vector<ScreenModel> pool;
    for (const auto& tour : tours) pool.insert(pool.end(), tour.begin(), tour.end());
    for (int step = 0; step < 3000; ++step) {
        ScreenModel m;
        const unsigned kind = rng() % 8;
        if (kind < 3) {
            m = pool[rng() % pool.size()];
            mutate(m, rng, static_cast<int>(rng() % 120), 10);
        } else if (kind == 3) {
            m = pool[rng() % pool.size()];  // a tour screen as it is
        } else if (kind == 4) {
            for (Cell& c : m.cells) c = random_cell(rng);
        } else if (kind == 5) {
            m = pool[rng() % pool.size()];
            mutate(m, rng, 3, 1);  // typing-sized
        } else if (kind == 6) {
            m = pool[rng() % pool.size()];
            mutate(m, rng, 30, 80);  // long runs
        } else {
            // Rows of text ending in blanks of assorted looks, and the corner.
            for (int row = 1; row <= 25; ++row) {
                const int end = static_cast<int>(rng() % 81);
                const Cell tail = rng() % 3 ? Cell{' ', 0x07} : random_cell(rng);
                for (int col = 1; col <= 80; ++col)
                    m.at(row, col) = col <= end ? Cell{static_cast<std::uint8_t>('a' + (row * col + step) % 26),
                                                       attrs[(col / 7 + step) % 4]}
                                                : tail;
            }
            m.at(25, 80) = random_cell(rng);
        }
        if (rng() % 50 == 0) renderer_forget_state(r);
        if (rng() % 97 == 0) renderer_invalidate(r);
        frame(hash, m);
        // The same screen again: nothing but the cursor.
        if (rng() % 10 == 0) frame(hash, m);
    }
    std::printf("%-40s %12llu %016llx\n", name, static_cast<unsigned long long>(hash.n),
                static_cast<unsigned long long>(hash.h));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) raw = std::fopen(argv[1], "wb");
    const std::vector<std::vector<ScreenModel>> tours = {remedies_tour(), recap_tour()};
    struct Size { int rows, cols; };
    const Size sizes[] = {{25, 80}, {24, 80}, {20, 60}, {40, 120}, {26, 79}, {25, 81}, {1, 1}};
    for (const Size& size : sizes)
        for (int utf8 = 0; utf8 < 2; ++utf8)
            for (int rep = 0; rep < (utf8 ? 3 : 2); ++rep)
                for (int colour = 0; colour < 2; ++colour)
                    for (int lf = 0; lf < 2; ++lf) {
                        TerminalCaps caps;
                        caps.rows = size.rows;
                        caps.cols = size.cols;
                        caps.utf8 = utf8;
                        caps.rep = rep >= 1;
                        caps.rep_utf8 = rep == 2;
                        caps.colour = colour;
                        caps.lf_moves_down = lf;
                        if (!utf8)
                            for (int g = 128; g < 256; ++g)
                                caps.legacy[static_cast<std::size_t>(g)] = g % 3 ? static_cast<char>(g) : 0;
                        char name[80];
                        std::snprintf(name, sizeof name, "%dx%d utf8=%d rep=%d colour=%d lf=%d", size.rows,
                                      size.cols, utf8, rep, colour, lf);
                        run_kind(caps, name, tours);
                    }
    if (raw) std::fclose(raw);
    return 0;
}
