// What the processor can do beyond the compiler's baseline, for the few hot
// loops that have a faster form: as the C library found it when the
// program started. Asking the processor again would cost a trap to the
// hypervisor in a virtual machine, a large part of a start-up.
#pragma once

#include <cstddef>  // defines __GLIBC__ where the C library is glibc

#if defined(__x86_64__) && defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
// The header's inline functions are written in C; GCC takes its _Bool in
// C++ too, clang wants it named.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define GUIDE_PROCESSOR_FEATURES 1

inline bool processor_has_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
inline bool processor_has_popcnt() { return CPU_FEATURE_ACTIVE(POPCNT); }
#endif
