// The treatment menu: five sections, the exact check of the entry, the
// retry notice and quitting.
#include "treatment_menu.h"

#include "chapter_screens.h"
#include "line_editor.h"
#include "prompts.h"
#include "section_pages.h"

// Initialised at compile time, before any other file's code can read it.
constinit const std::array<TreatmentSection, 5> treatment_sections = {{
    {"1", " (1)  HYPNOSIS", hypnosis_pages},
    {"2", " (2)  INDIRECT HYPNOTIC", indirect_hypnotic_pages},
    {"3", " (3)  KAI-MEN ", kai_men_pages},
    {"4", " (4)  STANDARD MEDICAL", standard_medical_pages},
    {"5", " (5)  VITAMINS ", vitamin_pages},
}};

namespace {

void draw_menu(Console& con) {
    draw_page_header(con, 1);
    locate(con, 3, 30);
    put_line(con, "TREATMENT MENU II");
    put_line(con, "");
    for (const TreatmentSection& section : treatment_sections) put_line(con, section.item_line);
    put_line(con, "");
    put_line(con, " (Q)  QUIT MENU");
    put_line(con, "");
    put_line(con, "");
    put_line(con, "Please enter number for information on a particular treatment");
    put_line(con, "or Q to quit menu.");
    put_line(con, "");
}

}  // namespace

void run_section(Console& con, const TreatmentSection& section) {
    for (const Page& page : section.pages) show_page(con, page);
}

void run_treatment_menu(Console& con) {
    for (;;) {
        draw_menu(con);
        const EnteredLine line = read_line(con, menu_prompt);
        const std::string_view entry = line.view();
        put_line(con, "");
        const TreatmentSection* chosen = nullptr;
        for (const TreatmentSection& section : treatment_sections)
            if (entry == section.code) chosen = &section;
        if (chosen != nullptr) {
            run_section(con, *chosen);
            continue;
        }
        if (entry == "Q" || entry == "q") return;
        draw_footer_box(con, true, true, retry_message);
        read_key(con);
    }
}

void run_remedies(Console& con) {
    show_title_screen(con, remedies_chapter, remedies_subtitle, remedies_subtitle_column);
    run_treatment_menu(con);
}
