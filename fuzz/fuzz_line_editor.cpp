// Fuzz target: bytes decoded to keys drive the line editor on the menu's
// prompt row. After every key the entry stays within 255 characters and the
// cursor inside the entry and the screen. At the end of each input the
// screen is rendered onto a test terminal kept from input to input: the
// bytes hold no control byte or sequence other than the renderer's own, and
// the terminal shows the model's characters on the prompt's rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console.h"
#include "cp437.h"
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

constexpr int prompt_row = 17;
constexpr std::string_view prompt_text = "Number ?     >>";
// The prompt and the longest entry end on this row.
constexpr int last_entry_row =
    prompt_row + static_cast<int>(prompt_text.size() + max_entry_length) / screen_cols;

void prompt(Console& con, LineEditor& ed) {
    locate(con, prompt_row, 1);
    put_text(con, prompt_text);
    editor_begin(ed, con.screen);
}

// Everything a run needs, made once and reused: the renderer keeps what the
// test terminal shows, so each input costs only its own changes.
struct Harness {
    QuietIo io;
    Console con;
    Renderer renderer;
    VtScreen vt;
    LineEditor ed;
    KeyDecoder dec;

    Harness() {
        con.io = &io;
        renderer.caps.rep = true;
        renderer_invalidate(renderer);
    }

    void check_output() {
        vt.apply(render(renderer, con.screen));
        if (!vt.errors.empty()) std::abort();
        for (int row = prompt_row; row <= last_entry_row; ++row)
            for (int col = 1; col <= screen_cols; ++col)
                if (vt.at(row, col).ch != cp437_unicode[con.screen.at(row, col).glyph]) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    h.con.screen = ScreenModel{};
    h.dec = KeyDecoder{};
    prompt(h.con, h.ed);
    decoder_feed(h.dec, data, size < decoder_space(h.dec) ? size : decoder_space(h.dec), 0);
    for (int guard = 0; guard < 100000; ++guard) {
        DecodeResult r = decoder_next(h.dec, 0);
        if (r.status == DecodeStatus::Partial) r = decoder_next(h.dec, decoder_wait_ms(h.dec));
        if (r.status == DecodeStatus::Report) continue;
        if (r.status != DecodeStatus::Key) break;
        EditResult result = editor_key(h.ed, h.con, r.key);
        check(h.ed, h.con.screen);
        if (result != EditResult::Editing) {
            editor_finish(h.ed, h.con.screen);
            check(h.ed, h.con.screen);
            prompt(h.con, h.ed);
        }
    }
    h.check_output();
    return 0;
}
