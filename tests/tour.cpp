// Scripted tours of both programs on the in-memory console.
#include "tour.h"

#include "scripted_io.h"
#include "summary.h"
#include "treatment_menu.h"

namespace {

void type_line(std::vector<Key>& keys, char c) {
    keys.push_back(text_key(static_cast<unsigned char>(c)));
    keys.push_back(plain_key(KeyCode::Enter));
}

}  // namespace

std::vector<ScreenModel> remedies_tour() {
    std::vector<Key> keys = {text_key(' ')};
    for (const TreatmentSection& section : treatment_sections) {
        type_line(keys, section.code[0]);
        for (std::size_t k = 0; k < section.pages.size(); ++k) keys.push_back(text_key(' '));
    }
    type_line(keys, 'x');
    keys.push_back(text_key(' '));
    type_line(keys, 'q');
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
