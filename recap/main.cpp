// recap: chapter V of the headache guide, a verdict on fourteen cures.
#include "chapter_program.h"
#include "summary.h"

int main() { run_chapter_program({"recap", run_recap, write_recap_text}); }
