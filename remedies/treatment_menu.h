// The treatment menu of chapter IV and the runner for its sections.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "console.h"
#include "page.h"
#include "screen_words.h"

struct TreatmentSection {
    std::string_view code;       // what the user types to open the section
    std::string_view item_line;  // the line that offers it on the menu
    // The section's page list, by reference: the lists are defined in other
    // files, and a reference to them keeps the table a constant.
    const std::span<const Page>& pages;
};

extern constinit const std::array<TreatmentSection, 5> treatment_sections;

inline constexpr std::string_view menu_prompt = "Number ?     >>";

// The chapter's title screen: its number, its subtitle and where that starts.
inline constexpr int remedies_chapter = 4;
inline constexpr std::string_view remedies_subtitle = " TREATMENT MENU II ";
inline constexpr int remedies_subtitle_column = 22;

// The section's name: its menu line without the code before it.
std::string_view section_name(const TreatmentSection& section);

// Shows the menu and handles entries until the user types Q or q.
void run_treatment_menu(Console& con);
// Shows every page of a section in order.
void run_section(Console& con, const TreatmentSection& section);
// The whole program after the terminal is set up: title, menu, quit.
void run_remedies(Console& con);
// The whole chapter as plain text: its heading, then every section in the
// menu's order under its name, with all its pages.
void write_remedies_text(LineSink& out);
