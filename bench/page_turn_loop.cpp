// Turns the pages of STANDARD MEDICAL N times in a loop, the model's
// drawing of each page and the renderer's bytes for it (as on xterm), with
// no terminal: run under valgrind at two counts, the difference of the
// instructions over the difference of the turns is one page turn's cost.
#include <cstdio>
#include <cstdlib>

#include "chapter_screens.h"
#include "console.h"
#include "renderer.h"
#include "screen_cost.h"
#include "treatment_menu.h"

namespace {

class LoopIo final : public ConsoleIo {
public:
    Key wait_key(const ScreenModel& screen) override {
        bytes += render(renderer, screen).size();
        return text_key(' ');
    }
    void bell(const ScreenModel& screen) override { bytes += render(renderer, screen).size(); }
    [[noreturn]] void end_program(const ScreenModel&, int) override { std::abort(); }

    Renderer renderer;
    std::size_t bytes = 0;
};

LoopIo io;  // large: kept out of the stack
Console con;

}  // namespace

int main(int argc, char** argv) {
    const long turns = argc > 1 ? std::atol(argv[1]) : 0;
    io.renderer.caps = xterm_caps();
    renderer_invalidate(io.renderer);
    con.io = &io;
    const auto& pages = treatment_sections[3].pages;
    // Every page once before counting, so that each counted turn starts
    // from the page before it.
    for (const Page& page : pages) show_page(con, page);
    for (long i = 0; i < turns; ++i) show_page(con, pages[static_cast<std::size_t>(i) % pages.size()]);
    std::printf("%ld page turns, %zu bytes\n", turns, io.bytes);
    return 0;
}
