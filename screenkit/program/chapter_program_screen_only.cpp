// The chapter on the full screen, where the platform has no other back end.
#include "chapter_program.h"

#include "terminal.h"

void run_chapter_program(const ChapterProgram& program) {
    static Console con;
    Terminal& terminal = process_terminal();
    terminal.start(program.name);
    con.io = &terminal;
    program.run(con);
    end_program(con, 0);
}
