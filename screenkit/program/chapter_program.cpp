// The chapter on the full screen, on the line console or as plain text.
#include "chapter_program.h"

#include <cstdlib>

#include "line_console.h"
#include "plain_text.h"
#include "terminal.h"

void run_chapter_program(const ChapterProgram& program) {
    static Console con;
    const StartedTerminal started = start_terminal(program.name);
    switch (started.presentation) {
        case Presentation::PlainText: std::exit(write_plain_text(program.name, program.write_text));
        case Presentation::Lines: con.io = &start_line_console(); break;
        default: con.io = started.io; break;
    }
    program.run(con);
    end_program(con, 0);
}
