# The interface target guide_hardening: in optimised builds (Release,
# RelWithDebInfo, MinSizeRel) the hardening a distribution expects of a
# program: a strong stack protector, fortified libc calls, stack-clash
# protection, control-flow protection where the processor has it, a
# position-independent executable, and full RELRO with immediate binding.
# Each flag is used only where the compiler or linker takes it, and only for
# ELF targets: the Windows cross build has none of these. Off under the
# sanitizers and for the fuzz targets, whose instrumentation does the
# checking there.
option(GUIDE_HARDEN "Harden optimised builds (stack protector, fortified calls, full RELRO, PIE)" ON)

add_library(guide_hardening INTERFACE)
if(NOT GUIDE_HARDEN OR GUIDE_SANITIZE OR GUIDE_FUZZ OR WIN32)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

set(guide_hardening_compile "")
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection -fPIE)
  string(MAKE_C_IDENTIFIER "GUIDE_CXX_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    list(APPEND guide_hardening_compile ${flag})
  endif()
endforeach()

# _FORTIFY_SOURCE as given in the build flags (a distribution's, which
# Debian's tools pass in CXXFLAGS) stays; otherwise level 2, as Debian sets
# it, in place of any level the compiler defines by itself. It needs
# optimisation, which these builds have.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  check_cxx_compiler_flag(-D_FORTIFY_SOURCE=2 GUIDE_CXX_HAS_FORTIFY_SOURCE)
  if(GUIDE_CXX_HAS_FORTIFY_SOURCE)
    list(APPEND guide_hardening_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
endif()

set(guide_hardening_link "")
foreach(flag -pie -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "GUIDE_LINKER_HAS${flag}" result)
  check_linker_flag(CXX ${flag} ${result})
  if(${result})
    list(APPEND guide_hardening_link ${flag})
  endif()
endforeach()

set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
target_compile_options(guide_hardening INTERFACE "$<${optimised}:${guide_hardening_compile}>")
target_link_options(guide_hardening INTERFACE "$<${optimised}:${guide_hardening_link}>")
