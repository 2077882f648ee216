// SGR sequences for the renderer's styles.
#include "text_style.h"

namespace {

// The PC palette orders blue, green, cyan, red as 1, 2, 3, 4; ANSI orders
// red, green, yellow, blue as 1, 2, 3, 4.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int fg_code(int fg) {
    if (fg == default_colour) return 39;
    return (fg < 8 ? 30 : 90) + ansi_colour[fg & 7];
}

int bg_code(int bg) { return bg == default_colour ? 49 : 40 + ansi_colour[bg & 7]; }

// SGR parameters, collected before they are written: at most a reset and
// one each for the foreground, the background, bold and reverse.
constexpr int max_sgr_params = 5;

struct Params {
    int codes[max_sgr_params]{};
    int count = 0;

    void add(int code) { codes[count++] = code; }
    // Bytes of ESC [ p ; p m.
    int length() const {
        int n = 3 + (count > 1 ? count - 1 : 0);
        for (int i = 0; i < count; ++i) n += decimal_length(codes[i]);
        return n;
    }
};

// The parameters that set `to` after a reset (a bare ESC [ m when `to` is
// all default); the leading 0 is written only before other parameters.
Params from_reset(const TextStyle& to) {
    Params p;
    p.add(0);
    if (to.fg != default_colour) p.add(fg_code(to.fg));
    if (to.bg != default_colour) p.add(bg_code(to.bg));
    if (to.bold) p.add(1);
    if (to.reverse) p.add(7);
    return p;
}

Params from_style(const TextStyle& from, const TextStyle& to) {
    Params p;
    if (from.fg != to.fg) p.add(fg_code(to.fg));
    if (from.bg != to.bg) p.add(bg_code(to.bg));
    if (from.bold != to.bold) p.add(to.bold ? 1 : 22);
    if (from.reverse != to.reverse) p.add(to.reverse ? 7 : 27);
    return p;
}

}  // namespace

void add_style_change(OutBuffer& out, const TextStyle* from, const TextStyle& to) {
    if (from && *from == to) return;
    Params reset = from_reset(to);
    // A lone 0 is left out: ESC [ m.
    int reset_length = reset.count == 1 ? 3 : reset.length();
    Params change;
    if (from) change = from_style(*from, to);
    const Params& p = from && change.length() < reset_length ? change : reset;
    out.add("\x1b[");
    if (&p == &reset && reset.count == 1) {
        out.add('m');
        return;
    }
    for (int i = 0; i < p.count; ++i) {
        if (i > 0) out.add(';');
        out.add_number(p.codes[i]);
    }
    out.add('m');
}
