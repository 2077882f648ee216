// Chapter IV as plain text, from the same tables as its screens.
#include "treatment_menu.h"

#include <algorithm>

// Writes the remedies chapter as plain text: the chapter heading, then each treatment section's
// name and pages in table order. The names are not stored separately but cut out of the menu
// lines, so a renamed menu item is renamed in the text as well. section_name does the cutting and
// returns a view into item_line without copying, so that text must outlive the result.
// write_remedies_text uses each name at once and passes every line to the sink it is given.
std::string_view section_name(const TreatmentSection& section) {
    std::string_view name = section.item_line;
    // Drops everything up to and including the first ')'. For "  2) INDIRECT HYPNOTIC  " the
    // bracket is at index 3, so 4 characters go. With no ')' find returns npos, and adding 1 wraps
    // it to 0, so nothing is removed.
    name.remove_prefix(std::min(name.find(')') + 1, name.size()));
    // If only spaces are left, or nothing at all, find_first_not_of returns npos. The min turns
    // that into the full length, because remove_prefix must not be asked for more characters than
    // the view holds.
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    // Cuts trailing spaces. "INDIRECT HYPNOTIC  " has its last letter at index 16, so 17
    // characters are kept; an empty view gives npos + 1, which is 0, and stays empty.
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

// The heading comes first and is written even if the table of sections is empty.
void write_remedies_text(LineSink& out) {
    write_chapter_heading(out, remedies_chapter, remedies_subtitle);
    for (const TreatmentSection& section : treatment_sections) {
        // Two empty lines go ahead of each section, the first included, so the gap after the
        // chapter heading is made here too.
        out.line({});
        out.line({});
        out.line(section_name(section));
        write_pages_text(out, section.pages);
    }
}
