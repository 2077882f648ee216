// A chapter program from start to end: the presentation the platform's
// start-up chooses, then the chapter shown on it.
#pragma once

#include "console.h"
#include "screen_words.h"

struct ChapterProgram {
    const char* name;                   // for messages
    void (*run)(Console& con);          // the chapter on a console
    void (*write_text)(LineSink& out);  // the chapter as plain text
};

[[noreturn]] void run_chapter_program(const ChapterProgram& program);
