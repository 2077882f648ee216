// The text console: an 80x25 model of cells, cursor and colours, and the
// operations the chapter programs draw and wait with. The model is the truth;
// a ConsoleIo shows it and supplies keys.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "keys.h"

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;
inline constexpr int max_entry_length = 255;

// attribute = background * 16 + foreground
inline constexpr std::uint8_t normal_attr = 0x07;
inline constexpr std::uint8_t reverse_attr = 0x70;
inline constexpr std::uint8_t emphasis_attr = 0x01;
// The background's bits of an attribute.
inline constexpr std::uint8_t background_mask = 0x70;

struct Cell {
    std::uint8_t glyph = ' ';  // code page 437
    std::uint8_t attr = normal_attr;

    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// What an erase leaves: a space in the normal colours.
inline constexpr Cell erased_cell{' ', normal_attr};

// A cell with no glyph to show: a space or NUL.
constexpr bool is_blank(const Cell& c) { return c.glyph == ' ' || c.glyph == 0; }
// A blank as an erase leaves it: the default background and no reverse
// video, which with colour or without is background 0.
constexpr bool looks_erased(const Cell& c) { return is_blank(c) && (c.attr & background_mask) == 0; }

struct ScreenModel {
    std::array<Cell, screen_rows * screen_cols> cells{};
    int row = 1;  // 1 to 25
    int col = 1;  // 1 to 81; 81 is past the end of the row
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool cursor_visible = false;

    Cell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))]; }
    const Cell& at(int r, int c) const {
        return cells[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))];
    }
    std::uint8_t attr() const { return static_cast<std::uint8_t>(bg * 16 + fg); }
};

// What shows the model and supplies keys: the terminal, or a script in tests.
class ConsoleIo {
public:
    // Shows the model, then waits for one key.
    virtual Key wait_key(const ScreenModel& screen) = 0;
    // Shows the model, then waits for one key press: of the keys one press
    // gives (an ESC-prefixed key, a character and its combining marks), the
    // first. Where keys only continue, not edit.
    virtual Key wait_press(const ScreenModel& screen) { return wait_key(screen); }
    // Shows the model, then sounds the bell.
    virtual void bell(const ScreenModel& screen) = 0;
    // Shows the model with the cursor visible where it stands and ends the process.
    [[noreturn]] virtual void end_program(const ScreenModel& screen, int status) = 0;

protected:
    ~ConsoleIo() = default;
};

struct Console {
    ScreenModel screen;
    ConsoleIo* io = nullptr;
};

void clear_screen(Console& con);
void locate(Console& con, int row, int col);
void set_color(Console& con, int fg, int bg);
void put_text(Console& con, std::string_view text);  // code page 437 bytes
void put_line(Console& con, std::string_view text);
void new_line(Console& con);
void tab_to(Console& con, int col);
void beep(Console& con);
int read_key(Console& con);
[[noreturn]] void end_program(Console& con, int status);

// Lower-level model operations shared by the console and the line editor.
void put_glyph(ScreenModel& screen, std::uint8_t glyph);
void model_new_line(ScreenModel& screen);
void scroll_up(ScreenModel& screen);
// The last row, within the first rows x cols of the model, that shows
// anything but default blanks; 0 when none does.
int last_drawn_row(const ScreenModel& screen, int rows, int cols);

// The code read_key returns for a key: its code page 437 character, 0 for a
// key without one.
int key_char_code(const Key& key);
