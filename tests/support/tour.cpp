// Scripted tours of both programs on the in-memory console.
#include "tour.h"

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

std::vector<ScreenModel> remedies_tour() {
    std::vector<Key> keys = {text_key(' ')};
    for (const Key& key : menu_tour_keys()) keys.push_back(key);
    ScriptedConsole sc(keys);
    run_remedies(sc.con);
    sc.con.screen.cursor_visible = true;
    sc.io.frames.push_back(sc.con.screen);
    return sc.io.frames;
}

std::vector<ScreenModel> recap_tour() {
    ScriptedConsole sc(std::vector<Key>(5, text_key(' ')));
    run_recap(sc.con);
    sc.con.screen.cursor_visible = true;
    sc.io.frames.push_back(sc.con.screen);
    return sc.io.frames;
}
