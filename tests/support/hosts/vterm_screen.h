// libvterm as a second test terminal: the same bytes the VtScreen model
// takes, shown by an emulator written elsewhere, read back in the model's
// terms (PC colour numbers, the default as vt_default) so that the two can
// be compared cell by cell. Linked only by the tests.
#pragma once

#include <string>
#include <string_view>

#include "vt_screen.h"

#ifdef GUIDE_TEST_VTERM
struct VTerm;
struct VTermScreen;

class VtermScreen {
public:
    explicit VtermScreen(int rows = 25, int cols = 80, bool utf8 = true);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void apply(std::string_view bytes);
    VtCell at(int row, int col) const;  // 1-based
    int row() const;                    // the cursor, 1-based
    int col() const;
    bool cursor_shown() const { return cursor_shown_; }
    // What the terminal answered (position reports), since the last call.
    std::string take_replies();

    int rows;
    int cols;
    int repeats_mended = 0;  // repeats passed on otherwise, for libvterm's fault (see apply)

private:
    std::string pending_;    // an unfinished sequence or character
    std::string last_char_;  // the last character sent, as its bytes
    VTerm* vt_;
    VTermScreen* screen_;
    bool cursor_shown_ = true;
    std::string replies_;
    friend struct VtermCallbacks;
};

// Where the model and libvterm show the same bytes differently: the first
// few cells (character, colours, reverse, bold), then the cursor and its
// visibility; empty when they agree.
std::string vterm_difference(VtScreen& model, const VtermScreen& ref);
inline constexpr bool vterm_built = true;
#else
// Built without libvterm (a cross build, or a machine without it): the
// second terminal agrees with the model by definition, and shows nothing,
// so the tests that need it as a host skip (vterm_built).
class VtermScreen {
public:
    explicit VtermScreen(int rows_ = 25, int cols_ = 80, bool = true) : rows(rows_), cols(cols_) {}
    void apply(std::string_view) {}
    VtCell at(int, int) const { return {}; }
    int row() const { return 1; }
    int col() const { return 1; }
    bool cursor_shown() const { return true; }
    std::string take_replies() { return {}; }

    int rows;
    int cols;
    int repeats_mended = 0;
};
inline std::string vterm_difference(VtScreen&, const VtermScreen&) { return {}; }
inline constexpr bool vterm_built = false;
#endif
