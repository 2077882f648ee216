// Fuzz target: bytes decoded to keys drive the line editor on the menu's
// prompt row. After every key the entry stays within 255 characters, the
// cursor inside the entry and the screen, and the rendered bytes hold no
// control byte or sequence other than the renderer's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console.h"
#include "key_decoder.h"
#include "line_editor.h"
#include "renderer.h"
#include "vt_screen.h"

namespace {

class QuietIo final : public ConsoleIo {
public:
    Key wait_key(const ScreenModel&) override { std::abort(); }
    void bell(const ScreenModel&) override {}
    [[noreturn]] void end_program(const ScreenModel&, int) override { std::abort(); }
};

void check(const LineEditor& ed, const ScreenModel& s) {
    if (ed.len < 0 || ed.len > max_entry_length) std::abort();
    if (ed.pos < 0 || ed.pos > ed.len) std::abort();
    if (s.row < 1 || s.row > screen_rows || s.col < 1 || s.col > screen_cols + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietIo io;
    static Console con;
    static Renderer renderer;
    con = Console{};
    con.io = &io;
    renderer.caps = TerminalCaps{};
    renderer.caps.rep = true;
    renderer_invalidate(renderer);
    VtScreen vt;

    locate(con, 17, 1);
    put_text(con, "Number ?     >>");
    LineEditor ed;
    editor_begin(ed, con.screen);
    KeyDecoder dec;
    decoder_feed(dec, data, size < decoder_space(dec) ? size : decoder_space(dec));
    for (int guard = 0; guard < 100000; ++guard) {
        DecodeResult r = decoder_next(dec, escape_timeout_ms);
        if (r.status != DecodeStatus::Key) break;
        EditResult result = editor_key(ed, con, r.key);
        check(ed, con.screen);
        if (result != EditResult::Editing) {
            editor_finish(ed, con.screen);
            check(ed, con.screen);
            locate(con, 17, 1);
            put_text(con, "Number ?     >>");
            editor_begin(ed, con.screen);
        }
        if (guard % 64 == 63) {
            vt.apply(render(renderer, con.screen));
            if (!vt.errors.empty()) std::abort();
        }
    }
    vt.apply(render(renderer, con.screen));
    if (!vt.errors.empty()) std::abort();
    return 0;
}
