// remedies: chapter IV of the headache guide, the treatment menu.
#include "chapter_program.h"
#include "treatment_menu.h"

int main() { run_chapter_program({"remedies", run_remedies, write_remedies_text}); }
