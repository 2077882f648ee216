# One compile for the build-rule tests: writes `text` as <WORK>/<stem>.cpp,
# compiles it with the compiler, standard and include folders the script
# was given (-DCXX=... -DSTD=... -DINCLUDES="a;b" -DWORK=<dir>), and fails
# with `what` unless the compile passes or fails as `expect` says.
function(compile_expect stem text expect what)
  file(MAKE_DIRECTORY ${WORK})
  set(source ${WORK}/${stem}.cpp)
  file(WRITE ${source} "${text}")
  set(flags "")
  foreach(dir IN LISTS INCLUDES)
    list(APPEND flags -I${dir})
  endforeach()
  execute_process(COMMAND ${CXX} ${STD} -fsyntax-only ${flags} ${source}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(expect STREQUAL "fail" AND status EQUAL 0)
    message(FATAL_ERROR "${what}")
  elseif(expect STREQUAL "pass" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${what}:\n${errors}")
  endif()
endfunction()
