// remedies: chapter IV of the headache guide, the treatment menu.
#include "terminal.h"
#include "treatment_menu.h"

int main() {
    Terminal& terminal = process_terminal();
    terminal.start("remedies");
    static Console con;
    con.io = &terminal;
    run_remedies(con);
    end_program(con, 0);
}
