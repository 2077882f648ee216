# Compiles one include with a layer's include path and checks the result:
# an include of a layer the layer does not link must fail, one it does link
# must succeed. Run with -DCXX=... -DSTD=... -DINCLUDES="a;b" -DHEADER=x.h
# -DEXPECT=fail|pass -DWORK=<dir>.
include(${CMAKE_CURRENT_LIST_DIR}/compile_expect.cmake)
string(MAKE_C_IDENTIFIER "${HEADER}_${EXPECT}" stem)
if(EXPECT STREQUAL "fail")
  set(what "${HEADER} compiled with ${INCLUDES}: the layer may not include it")
else()
  set(what "${HEADER} did not compile with ${INCLUDES}")
endif()
compile_expect(${stem} "#include \"${HEADER}\"\n" ${EXPECT} "${what}")
