// Chapter V: the title screen, the four summary pages, and the end.
#pragma once

#include "console.h"

void run_recap(Console& con);
