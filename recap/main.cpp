// recap: chapter V of the headache guide, a verdict on fourteen cures.
#include "summary.h"
#include "terminal.h"

int main() {
    static Console con;
    con.io = &start_terminal("recap");
    run_recap(con);
    end_program(con, 0);
}
