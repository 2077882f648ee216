# Run by cpack for `package_source`: puts exactly the files Git tracks
# (`git ls-files`, as the index has them) into GUIDE_SOURCE_STAGING, the
# folder the source tarball is made of, so no build tree, node_modules or
# other untracked file gets in, wherever the checkout lies.
find_program(GUIDE_GIT git)
if(NOT GUIDE_GIT)
  message(FATAL_ERROR "package_source needs git: the tarball holds the files Git tracks")
endif()
execute_process(COMMAND "${GUIDE_GIT}" -C "${GUIDE_SOURCE_DIR}" rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
get_filename_component(top "${top}" REALPATH)
get_filename_component(source "${GUIDE_SOURCE_DIR}" REALPATH)
if(failed OR NOT top STREQUAL source)
  message(FATAL_ERROR "package_source needs ${GUIDE_SOURCE_DIR} to be a Git checkout: the tarball holds the files Git tracks")
endif()
file(REMOVE_RECURSE "${GUIDE_SOURCE_STAGING}")
execute_process(COMMAND "${GUIDE_GIT}" -C "${GUIDE_SOURCE_DIR}" checkout-index --all --prefix=${GUIDE_SOURCE_STAGING}/
  COMMAND_ERROR_IS_FATAL ANY)
