# Removes what `cmake --install` put in place, as listed in its manifest
# (-DMANIFEST=path/to/install_manifest.txt), then the folders that leaves
# empty below the installation prefix (the deepest folder all the files
# share), so an install into a folder of its own leaves nothing behind.
# Run by `cmake --build <build> --target uninstall`.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: ${MANIFEST} is missing (cmake --install writes it)")
endif()
file(STRINGS "${MANIFEST}" files)
if(NOT files)
  return()
endif()

# Whether path lies below folder.
function(below path folder result)
  string(LENGTH "${folder}/" length)
  string(SUBSTRING "${path}/" 0 ${length} start)
  if(start STREQUAL "${folder}/" AND NOT path STREQUAL folder)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

list(GET files 0 prefix)
get_filename_component(prefix "${prefix}" DIRECTORY)
foreach(file IN LISTS files)
  below("${file}" "${prefix}" inside)
  while(NOT inside AND NOT prefix STREQUAL "/")
    get_filename_component(prefix "${prefix}" DIRECTORY)
    below("${file}" "${prefix}" inside)
  endwhile()
endforeach()

set(folders "")
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  below("${folder}" "${prefix}" inside)
  while(inside)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
    below("${folder}" "${prefix}" inside)
  endwhile()
endforeach()

# Deepest first; rmdir leaves a folder that still holds anything.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE kept OUTPUT_QUIET ERROR_QUIET)
  if(kept EQUAL 0)
    message(STATUS "Removing ${folder}/")
  endif()
endforeach()
