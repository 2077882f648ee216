// Keys from a line of text.
#include "line_keys.h"

#include <cwchar>

#include "utf8.h"

namespace {

constexpr char32_t tab = 0x09;
constexpr char32_t first_printable = 0x20;
constexpr char32_t delete_char = 0x7F;

// Drops characters past max_entry_length, which keeps the array's last slot free for the Enter
// that line_to_keys appends.
void add_char(char32_t c, LineKeys& out) {
    if (out.count >= max_entry_length) return;
    // Tested first, since a tab lies below first_printable and would be dropped with the other
    // control characters.
    if (c == tab)
        out.keys[out.count++] = plain_key(KeyCode::Tab);
    else if (c >= first_printable && c != delete_char && !(c >= 0x80 && c < 0xA0))
        out.keys[out.count++] = text_key(c);
}

}  // namespace

void line_to_keys(std::string_view line, bool utf8, LineKeys& out) {
    out.count = 0;
    while (!line.empty()) {
        // A byte that starts no valid sequence is skipped alone, so decoding resumes at the very
        // next byte.
        std::size_t used = 1;
        if (utf8) {
            const Utf8Decoded d = decode_utf8(line.data(), line.size());
            if (d.status == Utf8Status::Complete) {
                add_char(d.code_point, out);
                used = d.length;
            } else if (d.status == Utf8Status::NeedMore) {
                used = line.size();  // cut off at the line's end
            }
        } else {
            // The cast matters where char is signed: byte 0xFF would become -1, which btowc takes
            // for EOF.
            const wint_t wc = btowc(static_cast<unsigned char>(line.front()));
            if (wc != WEOF) add_char(static_cast<char32_t>(wc), out);
        }
        line.remove_prefix(used);
    }
    out.keys[out.count++] = plain_key(KeyCode::Enter);
}
