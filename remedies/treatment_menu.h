// The treatment menu of chapter IV and the runner for its sections.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "console.h"
#include "page.h"

struct TreatmentSection {
    std::string_view code;       // what the user types to open the section
    std::string_view item_line;  // the line that offers it on the menu
    // The section's page list, by reference: the lists are defined in other
    // files, and a reference to them keeps the table a constant.
    const std::span<const Page>& pages;
};

extern constinit const std::array<TreatmentSection, 5> treatment_sections;

inline constexpr std::string_view menu_prompt = "Number ?     >>";

// Shows the menu and handles entries until the user types Q or q.
void run_treatment_menu(Console& con);
// Shows every page of a section in order.
void run_section(Console& con, const TreatmentSection& section);
// The whole program after the terminal is set up: title, menu, quit.
void run_remedies(Console& con);
