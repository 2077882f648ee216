// recap: chapter V of the headache guide, a verdict on fourteen cures.
#include "summary.h"
#include "terminal.h"

int main() {
    Terminal& terminal = process_terminal();
    terminal.start("recap");
    static Console con;
    con.io = &terminal;
    run_recap(con);
    end_program(con, 0);
}
