// The chapter on the Windows console, or as plain text when standard output
// is redirected: UTF-8 with CR LF line ends, as Windows text files have them.
#include "chapter_program.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "glyph_encoding.h"
#include "terminal.h"

namespace {

class PlainTextOut final : public LineSink {
public:
    void line(std::string_view text) override {
        for (char c : text) {
            const Glyph& g = glyphs_[static_cast<unsigned char>(c)];
            put(g.bytes, g.len);
        }
        put("\r\n", 2);
    }
    bool flush() {
        DWORD written = 0;
        for (const char* at = buf_.data(); ok_ && len_ > 0; at += written, len_ -= written)
            ok_ = WriteFile(out_, at, static_cast<DWORD>(len_), &written, nullptr) != 0 && written > 0;
        len_ = 0;
        return ok_;
    }

private:
    HANDLE out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    GlyphTable glyphs_ = build_glyph_table(TerminalCaps{});  // UTF-8
    std::array<char, 8192> buf_{};
    std::size_t len_ = 0;
    bool ok_ = true;

    void put(const char* bytes, std::size_t n) {
        if (len_ + n > buf_.size()) flush();
        for (std::size_t i = 0; i < n; ++i) buf_[len_++] = bytes[i];
    }
};

}  // namespace

void run_chapter_program(const ChapterProgram& program) {
    static Console con;
    const StartedTerminal started = start_terminal(program.name);
    if (started.presentation == Presentation::PlainText) {
        static PlainTextOut out;
        program.write_text(out);
        if (out.flush()) std::exit(0);
        // A reader that went away (a pager quit early) needs no message.
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) std::exit(1);
        const std::string_view parts[] = {program.name, ": standard output cannot be written\r\n"};
        DWORD written = 0;
        for (std::string_view part : parts)
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), part.data(), static_cast<DWORD>(part.size()), &written, nullptr);
        std::exit(1);
    }
    con.io = started.io;
    program.run(con);
    end_program(con, 0);
}
