// remedies: chapter IV of the headache guide, the treatment menu.
#include "terminal.h"
#include "treatment_menu.h"

int main() {
    static Console con;
    con.io = &start_terminal("remedies");
    run_remedies(con);
    end_program(con, 0);
}
