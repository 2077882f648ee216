// Scripted tours of both programs on the in-memory console.
#include "tour.h"

#include <stdexcept>

#include "scripted_io.h"
#include "summary.h"
#include "treatment_menu.h"

std::vector<Key> menu_tour_keys(const std::string& extra_entry) {
    std::vector<Key> keys;
    auto type_line = [&](std::string_view text) {
        for (char c : text) keys.push_back(text_key(static_cast<unsigned char>(c)));
        keys.push_back(plain_key(KeyCode::Enter));
    };
    for (const TreatmentSection& section : treatment_sections) {
        type_line(section.code);
        for (std::size_t k = 0; k < section.pages.size(); ++k) keys.push_back(text_key(' '));
    }
    for (const std::string& wrong : {std::string("x"), extra_entry}) {
        if (wrong.empty()) continue;
        type_line(wrong);
        keys.push_back(text_key(' '));
    }
    type_line("q");
    return keys;
}

Tour program_tour(std::string_view program) {
    const bool remedies = program == "remedies";
    if (!remedies && program != "recap") throw std::logic_error("no tour of " + std::string(program));
    Tour tour;
    if (remedies) {
        tour.keys = {text_key(' ')};
        for (const Key& key : menu_tour_keys()) tour.keys.push_back(key);
    } else {
        tour.keys.assign(5, text_key(' '));  // the title, four pages, the end
    }
    ScriptedConsole sc(tour.keys);
    ScreenModel end;
    try {
        if (remedies) {
            run_remedies(sc.con);
        } else {
            run_recap(sc.con);
        }
        end = sc.con.screen;  // the program returned; its main ends it on this screen
    } catch (const ProgramEnded&) {
        end = sc.io.ended;
        sc.io.frames.pop_back();  // pushed again below, with the cursor shown
    }
    end.cursor_visible = true;  // the terminal shows the cursor again at the end
    tour.screens = sc.io.waits;
    tour.screens.push_back(end);
    tour.frames = sc.io.frames;
    tour.frames.push_back(end);
    if (tour.screens.size() != tour.keys.size() + 1) throw std::logic_error("the tour does not end with its keys");
    return tour;
}
