// The whole chapter as plain text on standard output, for a pipe or a
// file: no key read, no terminal touched.
#pragma once

#include "screen_words.h"

// Writes what write_chapter gives in the locale's character set; the exit
// status: 0, or 1 after a failed write (with a message, unless the reader
// has gone away).
int write_plain_text(const char* program_name, void (*write_chapter)(LineSink& out));
