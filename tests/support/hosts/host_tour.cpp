// Tours on terminal hosts, compared cell by cell.
#include "host_tour.h"

#include <algorithm>
#include <stdexcept>

#include "model_utf8.h"
#include "scripted_io.h"
#include "summary.h"
#include "tour.h"
#include "treatment_menu.h"

namespace {

// Generous: a host on a loaded machine may take a while to pass a frame on.
constexpr double first_screen_timeout_s = 20.0;
constexpr double screen_timeout_s = 10.0;
constexpr int differences_shown = 12;

// The glyph a cell shows: the VT100 line-drawing set as the characters it
// draws, and a no-break space (left by a probe) as the blank it looks like.
std::string shown_glyph(const TermCell& cell) {
    if (cell.line_set && cell.ch.size() == 1) {
        switch (cell.ch[0]) {
            case 'x': return "│";
            case 'q': return "─";
            case 'l': return "┌";
            case 'k': return "┐";
            case 'm': return "└";
            case 'j': return "┘";
            case 't': return "├";
            case 'u': return "┤";
            case 'v': return "┴";
            case 'w': return "┬";
            case 'n': return "┼";
            default: break;
        }
    }
    if (cell.ch == "\u00a0") return " ";
    return cell.ch;
}

bool same_cell(const TermCell& a, const TermCell& b, Compare how) {
    if (shown_glyph(a) != shown_glyph(b)) return false;
    if (how == Compare::GlyphsOnly) return true;
    return a.fg == b.fg && a.bg == b.bg && a.reverse == b.reverse && a.bold == b.bold;
}

// Where the cursor is matters only while it is shown.
bool same_cursor(const TermScreen& a, const TermScreen& b) {
    if (a.cursor_visible != b.cursor_visible) return false;
    return !a.cursor_visible || (a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col);
}

bool same_screen(const TermScreen& want, const TermScreen& got, Compare how) {
    if (want.rows != got.rows || want.cols != got.cols || !same_cursor(want, got)) return false;
    for (int r = 1; r <= want.rows; ++r)
        for (int c = 1; c <= want.cols; ++c)
            if (!same_cell(want.at(r, c), got.at(r, c), how)) return false;
    return true;
}

bool shows_model(const ScreenModel& model, const TermScreen& s) {
    if (s.rows != screen_rows || s.cols != screen_cols) return false;
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols; ++c)
            if (shown_glyph(s.at(r, c)) != row_utf8(model, r, c, c)) return false;
    if (s.cursor_visible != model.cursor_visible) return false;
    return !model.cursor_visible ||
           (s.cursor_row == model.row && s.cursor_col == std::min(model.col, screen_cols));
}

std::string describe(const TermCell& cell, Compare how) {
    std::string out = "'" + cell.ch + "'" + (cell.line_set ? " line set" : "");
    if (how == Compare::GlyphsOnly) return out;
    return out + " fg " + std::to_string(cell.fg) + " bg " + std::to_string(cell.bg) + (cell.reverse ? " reverse" : "") +
           (cell.bold ? " bold" : "");
}

std::string model_dump(const ScreenModel& model) {
    std::string out = "model, cursor " + std::to_string(model.row) + "," + std::to_string(model.col) +
                      (model.cursor_visible ? " shown" : " hidden") + "\n";
    for (int r = 1; r <= screen_rows; ++r) {
        std::string row = row_utf8(model, r);
        out += (r < 10 ? " " : "") + std::to_string(r) + "|" + row.erase(row.find_last_not_of(' ') + 1) + "\n";
    }
    return out;
}

std::string step_name(const Tour& tour, std::size_t step) {
    return step == 0 ? "the first screen" : "the screen after key " + std::to_string(step) + " of " +
                                                std::to_string(tour.keys.size());
}

}  // namespace

HostDriver tmux_driver(TmuxSession& t) {
    HostDriver d;
    d.send = [&t](const Key& key) {
        if (key.code == KeyCode::Enter) {
            t.send_keys({"Enter"});
        } else if (key.code == KeyCode::Text) {
            t.send_text(utf8_of(static_cast<char32_t>(key.value)));
        } else {
            throw std::logic_error("a tour key the hosts do not type");
        }
    };
    d.wait_for = [&t](const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
        return t.wait_for(pred, timeout_s);
    };
    return d;
}

std::vector<TermScreen> play_against_model(const HostDriver& host, const Tour& tour, std::string& failure) {
    std::vector<TermScreen> shown;
    for (std::size_t step = 0; step < tour.screens.size(); ++step) {
        if (step > 0) host.send(tour.keys[step - 1]);
        const ScreenModel& model = tour.screens[step];
        TermScreen last;
        bool ok = host.wait_for(
            [&](const TermScreen& s) {
                last = s;
                return shows_model(model, s);
            },
            step == 0 ? first_screen_timeout_s : screen_timeout_s);
        if (!ok) {
            failure = "plain tmux never showed " + step_name(tour, step) + "\n" + model_dump(model) + "shown:\n" +
                      last.dump();
            return shown;
        }
        shown.push_back(last);
    }
    return shown;
}

bool play_against_reference(const HostDriver& host, const Tour& tour, const std::vector<TermScreen>& reference,
                            Compare how, std::string& failure) {
    for (std::size_t step = 0; step < reference.size(); ++step) {
        if (step > 0) host.send(tour.keys[step - 1]);
        TermScreen last;
        bool ok = host.wait_for(
            [&](const TermScreen& s) {
                last = s;
                return same_screen(reference[step], s, how);
            },
            step == 0 ? first_screen_timeout_s : screen_timeout_s);
        if (!ok) {
            failure = step_name(tour, step) + " differs from plain tmux\n" +
                      screen_difference(reference[step], last, how) + "plain tmux:\n" + reference[step].dump() +
                      "host:\n" + last.dump();
            return false;
        }
    }
    return true;
}

std::string screen_difference(const TermScreen& want, const TermScreen& got, Compare how) {
    if (want.rows != got.rows || want.cols != got.cols)
        return "size " + std::to_string(got.cols) + "x" + std::to_string(got.rows) + " instead of " +
               std::to_string(want.cols) + "x" + std::to_string(want.rows) + "\n";
    std::string out;
    if (!same_cursor(want, got))
        out += "cursor " + std::to_string(got.cursor_row) + "," + std::to_string(got.cursor_col) +
               (got.cursor_visible ? " shown" : " hidden") + " instead of " + std::to_string(want.cursor_row) + "," +
               std::to_string(want.cursor_col) + (want.cursor_visible ? " shown" : " hidden") + "\n";
    int differing = 0;
    for (int r = 1; r <= want.rows; ++r)
        for (int c = 1; c <= want.cols; ++c) {
            if (same_cell(want.at(r, c), got.at(r, c), how)) continue;
            if (++differing <= differences_shown)
                out += "  " + std::to_string(r) + "," + std::to_string(c) + ": " + describe(got.at(r, c), how) +
                       " instead of " + describe(want.at(r, c), how) + "\n";
        }
    if (differing > 0) out += std::to_string(differing) + " cells differ\n";
    return out;
}
