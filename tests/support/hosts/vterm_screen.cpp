// The libvterm test terminal: a screen with callbacks for the cursor's
// visibility and for the answers it writes back.
#include "vterm_screen.h"

#include <vterm.h>

#include <cstdlib>
#include <sstream>

struct VtermCallbacks {
    static int settermprop(VTermProp prop, VTermValue* val, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VtermScreen*>(user)->cursor_shown_ = val->boolean != 0;
        return 1;
    }
    static void output(const char* bytes, size_t len, void* user) {
        static_cast<VtermScreen*>(user)->replies_.append(bytes, len);
    }
};

namespace {

constexpr VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, &VtermCallbacks::settermprop, nullptr, nullptr, nullptr, nullptr};

// ANSI colour numbers back to the PC palette, as VtScreen reads them.
constexpr int pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int pc_of(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return vt_default;
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;  // never sent: flagged as a difference
    const int idx = c.indexed.idx;
    return idx < 8 ? pc_colour[idx] : idx < 16 ? pc_colour[idx - 8] + 8 : -2;
}

}  // namespace

VtermScreen::VtermScreen(int r, int c, bool utf8) : rows(r), cols(c), vt_(vterm_new(r, c)) {
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    vterm_output_set_callback(vt_, &VtermCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

// libvterm 0.1.4 marks a wrap as pending when a repeat (ESC [ n b) leaves
// the cursor in the last column, as if that column had been written, so the
// next character there scrolls the screen. A repeat that ends so is passed
// on as one fewer repeat and the character once more, which is what it
// means; every other byte goes through as it came.
void VtermScreen::apply(std::string_view bytes) {
    std::string data = pending_ + std::string(bytes);
    pending_.clear();
    std::size_t done = 0;  // fed up to here
    std::size_t i = 0;
    auto feed = [this](std::string_view part) {
        if (!part.empty()) vterm_input_write(vt_, part.data(), part.size());
    };
    while (i < data.size()) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c != 0x1B) {
            if (c >= 0x20 && c != 0x7F) {
                const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (c < 0x80 || c >= 0xC0) last_char_ = data.substr(i, len);
                i += len;
            } else {
                ++i;
            }
            continue;
        }
        if (i + 1 >= data.size()) break;
        if (data[i + 1] != '[') {
            i += data[i + 1] == '(' ? 3 : 2;
            continue;
        }
        std::size_t end = i + 2;
        while (end < data.size() && !(data[end] >= 0x40 && data[end] <= 0x7E)) ++end;
        if (end >= data.size()) break;
        const std::string params = data.substr(i + 2, end - i - 2);
        if (data[end] == 'b' && !last_char_.empty() && params.find_first_not_of("0123456789") == std::string::npos) {
            const int count = params.empty() ? 1 : std::atoi(params.c_str());
            feed(std::string_view(data).substr(done, i - done));
            if (col() + count == cols && count >= 1) {
                ++repeats_mended;
                if (count > 1) feed("\x1b[" + std::to_string(count - 1) + "b");
                feed(last_char_);
            } else {
                feed(std::string_view(data).substr(i, end + 1 - i));
            }
            done = end + 1;
        }
        i = end + 1;
    }
    if (i > data.size()) i = data.size();
    feed(std::string_view(data).substr(done, i - done));
    pending_ = data.substr(i);
    vterm_screen_flush_damage(screen_);
}

VtCell VtermScreen::at(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
    VtCell out;
    out.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    out.style.fg = pc_of(cell.fg, true);
    out.style.bg = pc_of(cell.bg, false);
    out.style.bold = cell.attrs.bold != 0;
    out.style.underline = cell.attrs.underline != 0;
    out.style.reverse = cell.attrs.reverse != 0;
    return out;
}

int VtermScreen::row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

int VtermScreen::col() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

std::string VtermScreen::take_replies() {
    std::string out;
    out.swap(replies_);
    return out;
}

namespace {

// An erased cell keeps the pen's foreground in libvterm (as in xterm) and
// the default one in the model; on a blank without reverse video the
// foreground and bold do not show, so they are not compared there.
bool shows_alike(const VtStyle& a, const VtStyle& b, bool blank) {
    if (!blank || a.reverse || b.reverse) return a == b;
    return a.bg == b.bg && a.underline == b.underline;
}

}  // namespace

std::string vterm_difference(VtScreen& model, const VtermScreen& ref) {
    std::ostringstream out;
    int shown = 0;
    auto describe = [](const VtCell& c) {
        std::ostringstream s;
        s << "U+" << std::hex << static_cast<unsigned>(c.ch) << std::dec << " fg " << c.style.fg << " bg "
          << c.style.bg << (c.style.reverse ? " reverse" : "") << (c.style.bold ? " bold" : "")
          << (c.style.underline ? " underline" : "");
        return s.str();
    };
    for (int r = 1; r <= model.rows; ++r)
        for (int c = 1; c <= model.cols; ++c) {
            const VtCell& want = model.at(r, c);
            const VtCell got = ref.at(r, c);
            if (want.ch == got.ch && shows_alike(want.style, got.style, want.ch == U' ')) continue;
            if (shown++ < 4)
                out << "cell " << r << "," << c << ": model " << describe(want) << ", libvterm " << describe(got)
                    << "\n";
        }
    if (shown > 4) out << "(" << shown << " cells in all)\n";
    if (model.row != ref.row() || model.col != ref.col())
        out << "cursor: model " << model.row << "," << model.col << ", libvterm " << ref.row() << "," << ref.col()
            << "\n";
    if (model.cursor_shown != ref.cursor_shown()) out << "cursor visibility differs\n";
    return out.str();
}
