# Compiles one include with a layer's include path and checks the result:
# an include of a layer the layer does not link must fail, one it does link
# must succeed. Run with -DCXX=... -DSTD=... -DINCLUDES="a;b" -DHEADER=x.h
# -DEXPECT=fail|pass -DWORK=<dir>.
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}_${EXPECT}" stem)
set(source ${WORK}/${stem}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
set(flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${CXX} ${STD} -fsyntax-only ${flags} ${source}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(EXPECT STREQUAL "fail" AND status EQUAL 0)
  message(FATAL_ERROR "${HEADER} compiled with ${INCLUDES}: the layer may not include it")
elseif(EXPECT STREQUAL "pass" AND NOT status EQUAL 0)
  message(FATAL_ERROR "${HEADER} did not compile with ${INCLUDES}")
endif()
