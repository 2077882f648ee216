# Builds one page line at compile time and checks that a mistake in it stops
# the build: too wide for the body, a tab column outside it, an emphasised
# part not in its line; the sound line builds. Run with -DCXX=... -DSTD=...
# -DINCLUDES="a;b" -DCASE=name -DWORK=<dir>.
set(ok "text_line(\"12345678901234567890123456789012345678901234567890123456789012345678901\")")
set(ok_tabbed "tabbed_line(22, \"12345678901234567890123456789012345678901234567890\")")
set(ok_emphasis "emphasis_line(\"A cause here.\", \"cause\")")
set(too_wide "text_line(\"123456789012345678901234567890123456789012345678901234567890123456789012\")")
set(tabbed_too_wide "tabbed_line(23, \"12345678901234567890123456789012345678901234567890\")")
set(tab_out_of_range "tabbed_line(300, \"x\")")
set(emphasis_not_in_line "emphasis_line(\"A line.\", \"cause\")")
set(emphasis_empty "emphasis_line(\"A line.\", \"\")")
include(${CMAKE_CURRENT_LIST_DIR}/compile_expect.cmake)
if(CASE MATCHES "^ok")
  set(expect pass)
  set(what "${${CASE}} did not build")
else()
  set(expect fail)
  set(what "${${CASE}} built: the mistake went through")
endif()
compile_expect(${CASE} "#include \"page.h\"\nconstexpr PageLine line = ${${CASE}};\nint main() { return line.length; }\n"
  ${expect} "${what}")
