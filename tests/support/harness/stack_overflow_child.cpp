// A test program: takes the terminal as the programs do, then overflows its
// stack, which only a fault handler on a stack of its own can survive long
// enough to restore the terminal. Writes "taken" once the terminal is the
// program's and overflows at the first byte read.
#include <unistd.h>

#include "terminal.h"

namespace {

volatile bool stop_recursing = false;  // never set: the recursion only ends by the fault

int deeper(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (stop_recursing) return frame[0];
    return deeper(depth + 1) + frame[0];
}

}  // namespace

int main() {
    (void)start_terminal("stack_overflow_child");
    (void)!write(STDOUT_FILENO, "taken", 5);
    char byte = 0;
    (void)!read(STDIN_FILENO, &byte, 1);
    return deeper(0);
}
