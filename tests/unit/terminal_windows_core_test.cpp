// The Windows back end's logic on a scripted console: which output path
// each console gets, the bytes and cells sent, the keys decoded from
// console records and pipes, and the modes, code page and cursor put back
// on every way out, a close during a blocked write included.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_console.h"
#include "model_utf8.h"
#include "restore_bytes.h"
#include "terminal_windows_core.h"
#include "vt_screen.h"

namespace {

using namespace win_key;

// A fresh console's settings, to compare with after a way out.
struct Settings {
    std::uint32_t in_mode;
    std::uint32_t out_mode;
    std::uint32_t code_page;
    bool cursor_visible;
    std::uint32_t cursor_size;
    bool operator==(const Settings&) const = default;
};

Settings settings_of(const FakeConsole& f) {
    return {f.in_mode, f.out_mode, f.code_page, f.cursor.visible, f.cursor.size};
}

std::ostream& operator<<(std::ostream& os, const Settings& s) {
    return os << "in " << s.in_mode << " out " << s.out_mode << " cp " << s.code_page << " cursor "
              << s.cursor_visible << "/" << s.cursor_size;
}

// The kinds of console met in the field.
enum class Kind { Vt, VtNotInterpreted, NoVt, NoUtf8 };

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::Vt: return "VT accepted and interpreted";
        case Kind::VtNotInterpreted: return "VT accepted, not interpreted";
        case Kind::NoVt: return "VT refused";
        case Kind::NoUtf8: return "UTF-8 refused";
    }
    return "";
}

struct Fixture {
    FakeConsole fake;
    std::unique_ptr<WindowsConsole> wc = std::make_unique<WindowsConsole>();
    Settings before{};

    explicit Fixture(Kind kind = Kind::Vt) {
        fake.vt_mode_accepted = kind != Kind::NoVt;
        fake.vt_interpreted = kind == Kind::Vt || kind == Kind::NoUtf8;
        fake.utf8_accepted = kind != Kind::NoUtf8;
        wc->calls = fake.calls();
        wc->name = "remedies";
        before = settings_of(fake);
    }
    bool start(bool console_input = true, const char* no_color = nullptr) {
        WindowsStartFacts facts;
        facts.console_input = console_input;
        facts.no_color = no_color;
        return console_start(*wc, facts);
    }
    // Every wait of the script gives these records, then the input fails.
    void type(std::vector<std::vector<ConsoleRecord>> reads) {
        for (auto& r : reads) fake.script.push_back(FakeWait{ConsoleWait::Input, std::move(r), "", nullptr});
    }
    // Keys until the input ends.
    std::vector<Key> keys(const ScreenModel& screen = ScreenModel{}) {
        std::vector<Key> out;
        for (;;) {
            KeyWait w = console_wait_key(*wc, screen);
            if (w.end != WaitEnd::Key) return out;
            out.push_back(w.key);
        }
    }
};

// A model with text on rows 1 to 23 and a reverse and an emphasised word.
ScreenModel sample_screen() {
    ScreenModel s;
    for (int r = 1; r <= 23; ++r) s.at(r, 1).glyph = static_cast<std::uint8_t>('A' + (r % 26));
    s.at(2, 5) = Cell{'R', reverse_attr};
    s.at(3, 5) = Cell{'E', emphasis_attr};
    s.at(4, 1).glyph = 205;  // a double rule
    s.row = 23;
    s.col = 1;
    return s;
}

const std::string vt_probe = "\x1b" "7" "\x1b" "8";
const std::string restore_shown(restore_output_bytes);
const std::string restore_hidden(restore_output_bytes_cursor_hidden);

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The screen the VT bytes draw, the probe and the restore left out.
VtScreen drawn(const FakeConsole& f) {
    std::string all = f.all_written();
    if (all.rfind(vt_probe, 0) == 0) all.erase(0, vt_probe.size());
    for (const std::string& restore : {restore_shown, restore_hidden})
        if (ends_with(all, restore)) all.erase(all.size() - restore.size());
    VtScreen vt;
    vt.apply(all);
    return vt;
}

std::string vt_row(VtScreen& vt, int row) {
    std::string out;
    for (int c = 1; c <= vt.cols; ++c) out += utf8_of(vt.at(row, c).ch);
    return out;
}

// Row y of the buffer, columns x to x + width - 1.
std::string buffer_text(const FakeConsole& f, int x, int y, int width) {
    std::string out;
    for (int c = x; c < x + width; ++c) out += utf8_of(static_cast<char32_t>(f.at(c, y).ch));
    return out;
}

// Row `row` (from 1) of the window, its first 80 columns.
std::string cell_row(const FakeConsole& f, int row) {
    return buffer_text(f, f.window.left, f.window.top + row - 1, screen_cols);
}

// The calls to SetConsoleCursorInfo.
int cursor_info_calls(const FakeConsole& f) {
    int n = 0;
    for (const std::string& call : f.log) n += call.rfind("cursor ", 0) == 0;
    return n;
}

std::uint16_t cell_attr(const FakeConsole& f, int row, int col) {
    return f.at(f.window.left + col - 1, f.window.top + row - 1).attr;
}

TEST(WindowsConsolePaths, EachConsoleGetsTheRightPathAndShowsTheModel) {
    struct Case {
        Kind kind;
        OutputPath path;
        std::uint32_t out_mode;  // while the program runs
        std::uint32_t code_page;
    };
    const Case cases[] = {
        {Kind::Vt, OutputPath::Vt, 0x0007, win_console::utf8_code_page},
        {Kind::VtNotInterpreted, OutputPath::Cells, 0x0003, 437},
        {Kind::NoVt, OutputPath::Cells, 0x0003, 437},
        {Kind::NoUtf8, OutputPath::Cells, 0x0003, 437},
    };
    for (const Case& c : cases) {
        Fixture f(c.kind);
        f.start();
        const char* name = kind_name(c.kind);
        EXPECT_EQ(f.wc->path, c.path) << name;
        EXPECT_EQ(f.fake.out_mode, c.out_mode) << name;
        EXPECT_EQ(f.fake.code_page, c.code_page) << name;
        EXPECT_EQ(f.fake.errors, "") << name << ": no refusal";
        ASSERT_FALSE(f.fake.log.empty());
        EXPECT_EQ(f.fake.log.front(), "handler") << name << ": the handler before the first mode change";
        // Keys without echo, line editing or Ctrl-C processing, as VT input.
        EXPECT_EQ(f.fake.in_mode, (0x01F7u & ~0x17u) | win_console::window_input | win_console::vt_input) << name;

        const ScreenModel s = sample_screen();
        ASSERT_TRUE(console_present(*f.wc, s)) << name;
        for (int r = 1; r <= screen_rows; ++r) {
            if (c.path == OutputPath::Vt) {
                VtScreen vt = drawn(f.fake);
                EXPECT_TRUE(vt.errors.empty()) << name << ": " << vt.errors.front();
                EXPECT_EQ(vt_row(vt, r), row_utf8(s, r)) << name << " row " << r;
            } else {
                EXPECT_EQ(cell_row(f.fake, r), row_utf8(s, r)) << name << " row " << r;
            }
        }
        if (c.path == OutputPath::Cells) {
            EXPECT_EQ(cell_attr(f.fake, 2, 5), 0x70) << name << ": attributes as they are";
            EXPECT_EQ(cell_attr(f.fake, 3, 5), 0x01) << name;
            EXPECT_EQ(f.fake.window.cursor_y, 22) << name;
            EXPECT_FALSE(f.fake.cursor.visible) << name;
        }
    }
}

// Without colour the cell path draws as the VT path does, in the console's
// own colours: reverse video as those colours swapped, the emphasis bold
// (bright).
TEST(WindowsConsolePaths, NoColourIsReverseAndBoldInTheConsolesColoursOnTheCellPath) {
    struct Case {
        std::uint16_t own;  // the console's colours
        std::uint16_t normal, reverse, bold;
    };
    const Case cases[] = {
        {0x07, 0x07, 0x70, 0x0F},
        {0x1E, 0x1E, 0xE1, 0x1E},  // yellow on blue, already bright
        {0x4007, 0x07, 0x70, 0x0F},  // only the colour bits count
    };
    for (const Case& c : cases) {
        Fixture f(Kind::VtNotInterpreted);
        f.fake.window.attributes = c.own;
        f.start(true, "1");
        ASSERT_TRUE(console_present(*f.wc, sample_screen()));
        EXPECT_EQ(cell_attr(f.fake, 1, 1), c.normal) << c.own;
        EXPECT_EQ(cell_attr(f.fake, 2, 5), c.reverse) << c.own;
        EXPECT_EQ(cell_attr(f.fake, 3, 5), c.bold) << c.own;
    }
}

// ---- input -------------------------------------------------------------------

TEST(WindowsConsoleInput, RecordsDecodeToKeysOnBothInputPaths) {
    const Key ctrl_left = plain_key(KeyCode::CtrlLeft);
    const Key esc = plain_key(KeyCode::Escape);
    struct Case {
        const char* name;
        std::vector<std::vector<ConsoleRecord>> reads;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"VT input: a sequence, Backspace as DEL, Pause as SUB",
         {vt_records("\x1b[1;5D\x7f\x1a")},
         {ctrl_left, plain_key(KeyCode::Backspace), Key{KeyCode::Control, 0x1A}}},
        {"VT input: Alt-x as the console sends it", {vt_records("a\x1bxb")}, {text_key('a'), esc, text_key('x'), text_key('b')}},
        {"virtual keys: Alt-x as Esc and x", {{key_record('A', u'a'), key_record('X', u'x', left_alt), key_record('B', u'b')}},
         {text_key('a'), esc, text_key('x'), text_key('b')}},
        {"virtual keys: AltGr types its character", {{key_record('Q', u'@', left_ctrl | right_alt)}}, {text_key('@')}},
        {"repeat count 5", {{key_record(vk_left, 0, left_ctrl, 5)}}, std::vector<Key>(5, ctrl_left)},
        {"a sequence split over two reads", {vt_records("\x1b[1;"), vt_records("5D")}, {ctrl_left}},
        {"a size record among keys", {{key_record('A', u'a'), size_record(), key_record('B', u'b')}},
         {text_key('a'), text_key('b')}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.start();
        f.type(c.reads);
        EXPECT_EQ(f.keys(), c.keys) << c.name;
    }
}

// A page's "any key" takes one press: Alt-x, from either input path, is one
// key there, and the next page's wait gets the next press.
TEST(WindowsConsoleInput, APressWaitTakesAltAndItsKeyAsOne) {
    const std::vector<std::vector<ConsoleRecord>> paths[] = {
        {{key_record('X', u'x', left_alt)}, {key_record('B', u'b')}},
        {vt_records("\x1bx"), vt_records("b")},
        // The releases in a read of their own, as keys let go a moment later.
        {{key_record('X', u'x', left_alt)}, {release_of(key_record('X', u'x', left_alt))}, {key_record('B', u'b')}},
    };
    for (const auto& reads : paths) {
        Fixture f;
        f.start();
        f.type(reads);
        EXPECT_EQ(console_wait_key(*f.wc, ScreenModel{}, KeyUnit::Press).key, plain_key(KeyCode::Escape));
        EXPECT_EQ(console_wait_key(*f.wc, ScreenModel{}, KeyUnit::Press).key, text_key('b'));
    }
}

// Alt and keypad digits type the character of that code, which comes with
// the release of Alt, with Num Lock on (the keypad's digit keys) and off
// (its Insert, End, Down... without the enhanced-key flag): one key, no
// Insert and no arrows on the way.
TEST(WindowsConsoleInput, AltCodesTypeOneCharacterWithNumLockOnOrOff) {
    constexpr std::uint32_t num_lock_on = 0x20;
    const std::vector<std::uint16_t> digits_0233[] = {
        {0x60, 0x62, 0x63, 0x63},                 // Num Lock on: keypad 0, 2, 3, 3
        {vk_insert, vk_down, vk_next, vk_next},  // Num Lock off
    };
    for (const auto& digits : digits_0233) {
        const std::uint32_t state = digits.front() == 0x60 ? num_lock_on : 0;
        std::vector<ConsoleRecord> records{key_record(vk_menu, 0, left_alt | state)};
        for (std::uint16_t vk : digits) {
            records.push_back(key_record(vk, 0, left_alt | state));
            records.push_back(release_of(records.back()));
        }
        records.push_back(release_of(key_record(vk_menu, u'\u00e9', state)));
        Fixture f;
        f.fake.sends_releases = false;  // the script holds Alt down around the digits
        f.start();
        f.type({records});
        EXPECT_EQ(f.keys(), std::vector<Key>{text_key(U'\u00e9')}) << "Num Lock " << (state ? "on" : "off");
    }
}

// Records whose repeat counts make far more bytes than the decoder holds:
// every press comes out whole, none cut or lost.
TEST(WindowsConsoleInput, LargeRepeatCountsLoseNothing) {
    Fixture f;
    f.start();
    std::vector<ConsoleRecord> reads;
    for (int i = 0; i < 40; ++i) reads.push_back(key_record(vk_left, 0, left_ctrl, 255));
    reads.push_back(key_record('X', u'x', 0, 5000));
    f.type({reads});
    std::vector<Key> keys = f.keys();
    std::vector<Key> want(40 * 255, plain_key(KeyCode::CtrlLeft));
    want.insert(want.end(), 5000, text_key('x'));
    EXPECT_EQ(keys.size(), want.size());
    EXPECT_TRUE(keys == want) << "a press cut or lost";
}

TEST(WindowsConsoleInput, PipeBytesThenTheEndOfInput) {
    Fixture f;
    f.start(false);
    EXPECT_EQ(f.fake.in_mode, 0x01F7u) << "no console input: its mode untouched";
    f.fake.script.push_back(FakeWait{ConsoleWait::Input, {}, "a\x1b[A", nullptr});
    f.fake.script.push_back(FakeWait{ConsoleWait::Input, {}, "", nullptr});  // the end
    const ScreenModel s = sample_screen();
    EXPECT_EQ(f.keys(s), (std::vector<Key>{text_key('a'), plain_key(KeyCode::Up)}));
    console_leave(*f.wc, &s, "input closed");
    EXPECT_EQ(f.fake.errors, "remedies: input closed\n");
}

TEST(WindowsConsoleInput, CtrlCAndCtrlBreakFromTheHandlerAreKeys) {
    Fixture f;
    f.start();
    f.fake.script.push_back(FakeWait{ConsoleWait::Wake, {}, "", [&](FakeConsole&) {
        EXPECT_FALSE(console_control(*f.wc, ControlEvent::CtrlBreak));
    }});
    f.fake.script.push_back(FakeWait{ConsoleWait::Wake, {}, "", [&](FakeConsole&) {
        EXPECT_FALSE(console_control(*f.wc, ControlEvent::CtrlC));
    }});
    EXPECT_EQ(f.keys(), (std::vector<Key>{plain_key(KeyCode::CtrlBreak), plain_key(KeyCode::CtrlC)}));
}

// ---- the bell and the window -------------------------------------------------------

TEST(WindowsConsoleBell, RingsOncePerRead) {
    for (Kind kind : {Kind::Vt, Kind::VtNotInterpreted}) {
        Fixture f(kind);
        f.start();
        // The releases of the first read come in it; a read of a release
        // alone, between the two, rings nothing.
        f.type({{key_record('A', u'a'), key_record('B', u'b'), key_record('C', u'c')},
                {release_of(key_record('E', u'e'))},
                {key_record('D', u'd')}});
        const ScreenModel s = sample_screen();
        auto count_bells = [&] {
            int n = 0;
            for (char ch : f.fake.all_written()) n += ch == '\a';
            return n;
        };
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(console_wait_key(*f.wc, s).end, WaitEnd::Key);
            ASSERT_TRUE(console_bell(*f.wc, s));
            ASSERT_TRUE(console_bell(*f.wc, s));
        }
        EXPECT_EQ(count_bells(), 2) << kind_name(kind) << ": one for the three keys read together, one for the fourth";
    }
}

// Older consoles send no size record when only the window changes: the
// window is read before each frame and while waiting, and a change repaints.
TEST(WindowsConsoleWindow, SizeChangedWithNoEventRepaints) {
    for (Kind kind : {Kind::Vt, Kind::VtNotInterpreted}) {
        Fixture f(kind);
        f.start();
        const ScreenModel s = sample_screen();
        ASSERT_TRUE(console_present(*f.wc, s));
        const std::size_t writes = f.fake.writes.size();
        const int cell_writes = f.fake.cell_writes;
        // The same size again: nothing sent.
        f.fake.script.push_back(FakeWait{ConsoleWait::Timeout, {}, "", nullptr});
        f.fake.script.push_back(FakeWait{ConsoleWait::Timeout, {}, "", [](FakeConsole& c) { c.window.bottom = 39; }});
        f.fake.script.push_back(FakeWait{ConsoleWait::Input, {key_record('A', u'a')}, "", [&](FakeConsole& c) {
            EXPECT_EQ(f.wc->renderer.caps.rows, 40) << kind_name(kind) << ": noticed before the next key";
            if (kind == Kind::Vt) {
                ASSERT_GT(c.writes.size(), writes) << kind_name(kind);
                EXPECT_NE(c.writes.back().find("\x1b[2J"), std::string::npos) << "a whole repaint";
            } else {
                EXPECT_GT(c.cell_writes, cell_writes) << kind_name(kind);
            }
        }});
        const KeyWait w = console_wait_key(*f.wc, s);
        EXPECT_EQ(w.key, text_key('a')) << kind_name(kind);
    }
}

int fills(const FakeConsole& f) {
    int n = 0;
    for (const std::string& call : f.log) n += call == "fill";
    return n;
}

// The buffer's rows top..bottom, columns left..right, are blank in the
// console's own colours.
::testing::AssertionResult blank(const FakeConsole& f, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (f.at(x, y).ch != u' ' || f.at(x, y).attr != 0x07)
                return ::testing::AssertionFailure() << "not blank at x " << x << ", y " << y;
    return ::testing::AssertionSuccess();
}

// The cell path in a window larger than 80x25, anywhere in a buffer full
// of the shell's text: the first frame blanks the whole window around the
// guide, as a clear does on POSIX, once; the buffer outside the window (the
// shell's history) keeps its text.
TEST(WindowsConsoleWindow, ALargeWindowIsClearedAroundTheFrameOnce) {
    struct Case {
        int buffer_cols, buffer_rows, left, top, width, height;
    };
    const Case cases[] = {
        {120, 300, 0, 200, 120, 30},  // cmd's 120x30 after some history
        {150, 300, 20, 100, 100, 40},  // scrolled sideways too
        {80, 25, 0, 0, 80, 25},        // exactly 80x25: nothing around it
    };
    for (const Case& c : cases) {
        Fixture f(Kind::NoVt);
        f.fake.set_buffer(c.buffer_cols, c.buffer_rows, c.left, c.top, c.width, c.height);
        const ConsoleCell history = f.fake.at(c.left, std::max(c.top - 1, 0));
        f.start();
        ScreenModel s = sample_screen();
        ASSERT_TRUE(console_present(*f.wc, s));
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        for (int r = 1; r <= screen_rows; ++r) EXPECT_EQ(cell_row(f.fake, r), row_utf8(s, r)) << what << " row " << r;
        const ConsoleWindow& w = f.fake.window;
        EXPECT_TRUE(blank(f.fake, w.left + screen_cols, w.top, w.right, w.bottom)) << what << ": beside the frame";
        EXPECT_TRUE(blank(f.fake, w.left, w.top + screen_rows, w.right, w.bottom)) << what << ": below it";
        if (c.top > 0) {
            EXPECT_EQ(f.fake.at(c.left, c.top - 1).ch, history.ch) << what << ": the history above kept";
        }
        if (c.width == screen_cols && c.height == screen_rows) {
            EXPECT_EQ(fills(f.fake), 0) << what;
        }
        const int cleared = fills(f.fake);
        s.at(5, 5).glyph = 'Q';
        ASSERT_TRUE(console_present(*f.wc, s));
        EXPECT_EQ(fills(f.fake), cleared) << what << ": cleared once, not every frame";
        EXPECT_EQ(cell_row(f.fake, 5), row_utf8(s, 5)) << what;
    }
}

// The window moves over the buffer between frames (the buffer scrolled,
// or the user scrolled it): the frame is drawn at the window and what was
// left of the one before is blanked, so that one frame is in the buffer.
TEST(WindowsConsoleWindow, AWindowMovedOverTheBufferShowsOneFrame) {
    struct Case {
        const char* name;
        int down, right;  // how far the window moves
    };
    const Case cases[] = {
        {"the buffer scrolled three lines", 3, 0},
        {"scrolled back into the history", -5, 0},
        {"a whole window on", 30, 0},
        {"sideways", 0, 10},
    };
    for (const Case& c : cases) {
        Fixture f(Kind::NoVt);
        f.fake.set_buffer(120, 300, 10, 100, screen_cols, screen_rows);
        f.start();
        const ScreenModel s = sample_screen();
        ASSERT_TRUE(console_present(*f.wc, s));
        const ConsoleWindow before = f.fake.window;
        f.fake.scroll(c.down);
        f.fake.window.left += c.right;
        f.fake.window.right += c.right;
        ASSERT_TRUE(console_present(*f.wc, s));
        const ConsoleWindow& w = f.fake.window;
        for (int r = 1; r <= screen_rows; ++r) EXPECT_EQ(cell_row(f.fake, r), row_utf8(s, r)) << c.name << " row " << r;
        // The old frame's cells outside the new one.
        for (int y = before.top; y <= before.bottom; ++y)
            for (int x = before.left; x <= before.right; ++x)
                if (y < w.top || y > w.bottom || x < w.left || x > w.right) {
                    ASSERT_TRUE(blank(f.fake, x, y, x, y)) << c.name;
                }
        EXPECT_EQ(f.fake.window.cursor_y, w.top + s.row - 1) << c.name << ": the cursor moved with the frame";
        EXPECT_EQ(f.fake.window.cursor_x, w.left + s.col - 1) << c.name;
    }
}

// ---- what a real console does ------------------------------------------------------

// The kinds of console behaviour a real console shows and a plain script
// would not.
TEST(WindowsConsoleQuirks, WhatRealConsolesDoIsHandled) {
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(FakeConsole&)> console;
        std::function<void(Fixture&)> check;
    };
    const Case cases[] = {
        {"VT input refused: keys come as virtual keys", Kind::Vt, [](FakeConsole& c) { c.vt_input_accepted = false; },
         [](Fixture& f) {
             EXPECT_EQ(f.fake.in_mode, (0x01F7u & ~0x17u) | win_console::window_input);
             f.type({{key_record(vk_left, 0, left_ctrl | enhanced_key), key_record('X', u'x', left_alt)}});
             EXPECT_EQ(f.keys(), (std::vector<Key>{plain_key(KeyCode::CtrlLeft), plain_key(KeyCode::Escape),
                                                   text_key('x')}));
         }},
        {"a WriteFile takes 7 bytes at a time", Kind::Vt, [](FakeConsole& c) { c.write_limit = 7; },
         [](Fixture& f) {
             const ScreenModel s = sample_screen();
             ASSERT_TRUE(console_present(*f.wc, s));
             VtScreen vt = drawn(f.fake);
             for (int r = 1; r <= screen_rows; ++r) EXPECT_EQ(vt_row(vt, r), row_utf8(s, r)) << "row " << r;
             console_end(*f.wc, s);
             EXPECT_TRUE(ends_with(f.fake.all_written(), restore_shown)) << "the restore whole";
             EXPECT_EQ(settings_of(f.fake), f.before);
         }},
        {"the cursor hidden at start, VT path", Kind::Vt, [](FakeConsole& c) { c.cursor = {50, false}; },
         [](Fixture& f) {
             ScreenModel s = sample_screen();
             s.cursor_visible = true;
             ASSERT_TRUE(console_present(*f.wc, s));
             EXPECT_TRUE(f.fake.cursor.visible) << "shown for the entry line";
             console_end(*f.wc, s);
             EXPECT_EQ(f.fake.writes.back(), restore_hidden);
             EXPECT_EQ(settings_of(f.fake), f.before);
             EXPECT_EQ(cursor_info_calls(f.fake), 0);
         }},
        {"the cursor hidden at start, cell path", Kind::NoVt, [](FakeConsole& c) { c.cursor = {50, false}; },
         [](Fixture& f) {
             ScreenModel s = sample_screen();
             s.cursor_visible = true;
             ASSERT_TRUE(console_present(*f.wc, s));
             EXPECT_TRUE(f.fake.cursor.visible);
             EXPECT_EQ(f.fake.cursor.size, 50u) << "its size kept while shown";
             console_restore(*f.wc);
             EXPECT_EQ(settings_of(f.fake), f.before);
         }},
        {"Ctrl-Break while records are pending: the console flushed its input", Kind::Vt, nullptr,
         [](Fixture& f) {
             // More presses than the decoder holds, and records the console
             // has not handed out yet.
             std::vector<ConsoleRecord> read(40, key_record('X', u'x', 0, 200));
             f.type({read, {key_record('B', u'b')}});
             ASSERT_EQ(console_wait_key(*f.wc, ScreenModel{}).key, text_key('x'));
             ASSERT_FALSE(f.fake.records.empty());
             f.fake.flush_input();
             EXPECT_FALSE(console_control(*f.wc, ControlEvent::CtrlBreak));
             EXPECT_EQ(f.keys(), (std::vector<Key>{plain_key(KeyCode::CtrlBreak), text_key('b')}))
                 << "the Break at once, nothing typed before it after it";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.kind);
        if (c.console) c.console(f.fake);
        f.before = settings_of(f.fake);
        f.start();
        c.check(f);
    }
}

// ---- the ways out -------------------------------------------------------------------

enum class Way { End, InputClosed, ConsoleGone, Close, Crash };

const char* way_name(Way w) {
    switch (w) {
        case Way::End: return "end";
        case Way::InputClosed: return "input closed";
        case Way::ConsoleGone: return "console gone";
        case Way::Close: return "close event";
        case Way::Crash: return "crash";
    }
    return "";
}

TEST(WindowsConsoleWaysOut, EveryWayOutRestoresModesCodePageAndCursor) {
    struct Case {
        Way way;
        const char* message;  // on standard error
    };
    const Case cases[] = {
        {Way::End, ""},
        {Way::InputClosed, "remedies: input closed\n"},
        {Way::ConsoleGone, "remedies: the terminal cannot be written to\n"},
        {Way::Close, ""},
        {Way::Crash, ""},
    };
    for (Kind kind : {Kind::Vt, Kind::VtNotInterpreted, Kind::NoVt}) {
        for (const Case& c : cases) {
            Fixture f(kind);
            f.start();
            const ScreenModel s = sample_screen();
            ASSERT_TRUE(console_present(*f.wc, s));
            switch (c.way) {
                case Way::End: console_end(*f.wc, s); break;
                case Way::InputClosed:
                    ASSERT_EQ(console_wait_key(*f.wc, s).end, WaitEnd::InputClosed);
                    console_leave(*f.wc, &s, "input closed");
                    break;
                case Way::ConsoleGone: {
                    f.fake.writes_fail = true;
                    ScreenModel changed = s;
                    changed.at(10, 10).glyph = 'Z';
                    ASSERT_EQ(console_wait_key(*f.wc, changed).end, WaitEnd::ConsoleGone);
                    console_leave(*f.wc, nullptr, "the terminal cannot be written to");
                    break;
                }
                case Way::Close: EXPECT_TRUE(console_control(*f.wc, ControlEvent::Close)); break;
                case Way::Crash: console_restore(*f.wc); break;
            }
            const std::string what = std::string(kind_name(kind)) + ", " + way_name(c.way);
            Settings after = settings_of(f.fake);
            // The VT path shows the cursor by sequence only, which a console
            // that takes no more writes never gets.
            if (kind == Kind::Vt && c.way == Way::ConsoleGone) after.cursor_visible = f.before.cursor_visible;
            EXPECT_EQ(after, f.before) << what;
            if (kind == Kind::Vt) {
                EXPECT_EQ(cursor_info_calls(f.fake), 0) << what;
            }
            EXPECT_EQ(f.fake.errors, c.message) << what;
            if (kind == Kind::Vt && c.way != Way::ConsoleGone) {
                EXPECT_EQ(f.fake.writes.back(), restore_shown) << what;
            }
            // Nothing more goes out once restored.
            const std::size_t writes = f.fake.writes.size();
            EXPECT_TRUE(console_present(*f.wc, ScreenModel{})) << what;
            EXPECT_EQ(f.fake.writes.size(), writes) << what;
        }
    }
}

// A message goes on a fresh row below what was drawn, as on POSIX.
TEST(WindowsConsoleWaysOut, MessagesGoBelowTheScreen) {
    for (Kind kind : {Kind::Vt, Kind::VtNotInterpreted}) {
        Fixture f(kind);
        f.start();
        const ScreenModel s = sample_screen();  // rows 1 to 23 drawn, the cursor on row 23
        console_leave(*f.wc, &s, "input closed");
        const std::string all = f.fake.all_written();
        if (kind == Kind::Vt) {
            EXPECT_NE(all.find("\x1b[23;1H\r\n\x1b[m"), std::string::npos) << kind_name(kind);
        } else {
            EXPECT_EQ(f.fake.window.cursor_y, 22) << kind_name(kind) << ": on the last drawn row";
            EXPECT_EQ(f.fake.writes.back(), "\r\n") << kind_name(kind) << ": then a new line";
        }
    }
}

// The main thread blocked in a write (a console paused by a selection, say)
// holds nothing the close needs: the handler restores everything at once.
TEST(WindowsConsoleWaysOut, CloseWhileAWriteIsBlockedRestoresAtOnce) {
    Fixture f(Kind::Vt);
    f.start();
    f.fake.hold_writes();
    std::thread main_thread([&] { (void)console_present(*f.wc, sample_screen()); });
    f.fake.wait_until_write_blocked();
    EXPECT_TRUE(console_control(*f.wc, ControlEvent::Close));
    EXPECT_EQ(settings_of(f.fake), f.before) << "restored while the write is still blocked";
    f.fake.release_writes();
    main_thread.join();
    EXPECT_TRUE(console_present(*f.wc, ScreenModel{}));
    EXPECT_EQ(f.fake.writes.size(), 2u) << "the probe and the frame; nothing after the restore";
}

}  // namespace

// The same decisions as on POSIX: a window too small for the line being
// edited shows the notice in place of the frame, on either path; a control
// handler that cannot be installed refuses the start with nothing changed.
TEST(WindowsConsoleDecisions, TooSmallWindowAndFailedHandler) {
    for (Kind kind : {Kind::Vt, Kind::NoVt}) {
        SCOPED_TRACE(kind_name(kind));
        Fixture f(kind);
        f.fake.window = ConsoleWindow{0, 0, 59, 9, 0, 0};  // 60x10
        ASSERT_TRUE(f.start());
        ScreenModel s = sample_screen();
        s.row = 17;
        s.col = 16;
        s.cursor_visible = true;
        ASSERT_TRUE(console_present(*f.wc, s));
        const std::string notice = "Window too small: needs 17 rows";
        if (kind == Kind::Vt) {
            VtScreen vt = drawn(f.fake);
            EXPECT_EQ(vt_row(vt, 1).substr(0, notice.size()), notice);
            EXPECT_EQ(vt_row(vt, 2).find_first_not_of(' '), std::string::npos) << "the frame left out";
        } else {
            EXPECT_EQ(cell_row(f.fake, 1).substr(0, notice.size()), notice);
            EXPECT_EQ(cell_row(f.fake, 2).substr(0, 60).find_first_not_of(' '), std::string::npos);
        }
        // Once it fits, the frame.
        f.fake.window = ConsoleWindow{0, 0, screen_cols - 1, screen_rows - 1, 0, 0};
        ASSERT_TRUE(console_present(*f.wc, s));
        if (kind == Kind::Vt) {
            VtScreen vt = drawn(f.fake);
            EXPECT_EQ(vt_row(vt, 2)[0], 'C');
        } else {
            EXPECT_EQ(cell_row(f.fake, 2)[0], 'C');
        }
    }
    Fixture refused(Kind::Vt);
    refused.fake.handler_fails = true;
    EXPECT_FALSE(refused.start());
    EXPECT_EQ(settings_of(refused.fake), refused.before) << "nothing changed";
    EXPECT_TRUE(refused.fake.writes.empty());
}
