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
file(MAKE_DIRECTORY ${WORK})
set(source ${WORK}/${CASE}.cpp)
file(WRITE ${source} "#include \"page.h\"\nconstexpr PageLine line = ${${CASE}};\nint main() { return line.length; }\n")
set(flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${CXX} ${STD} -fsyntax-only ${flags} ${source}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(CASE MATCHES "^ok" AND NOT status EQUAL 0)
  message(FATAL_ERROR "${${CASE}} did not build:\n${errors}")
elseif(NOT CASE MATCHES "^ok" AND status EQUAL 0)
  message(FATAL_ERROR "${${CASE}} built: the mistake went through")
endif()
