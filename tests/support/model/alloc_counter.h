// Counts heap allocations made through operator new and malloc, in builds
// that link alloc_counter.cpp.
#pragma once

#include <cstddef>

// Allocations since the program started.
std::size_t allocation_count();
