// Finds the compiled terminfo entry of a terminal type where the system
// keeps them and answers whether it addresses the cursor. Looks in
// $TERMINFO, ~/.terminfo, each of $TERMINFO_DIRS (an empty one standing for
// the system's directories), then /etc/terminfo, /lib/terminfo and
// /usr/share/terminfo; the first entry found answers. Each directory is
// searched once, however often the list names it.
#pragma once

#include "terminfo_entry.h"

// Unknown when there is no entry for `term` (or `term` cannot name one).
CursorAddressing term_cursor_addressing(const char* term);
