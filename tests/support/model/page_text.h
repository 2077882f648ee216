// A page's body as one text: its lines joined by single spaces, as a reader
// takes in a sentence that runs over rows.
#pragma once

#include <string>

#include "page.h"

inline std::string page_text(const Page& page) {
    std::string text;
    for (const PageLine& line : page.lines) {
        for (const TextRun& run : line.run_list()) {
            if (!text.empty() && text.back() != ' ') text += ' ';
            text += run.text;
        }
    }
    return text;
}
