# Run by `cmake --install` before it writes a file: records which of the
# folders it writes to are missing, and so made by this install, in
# install_folders.txt beside the manifest (install_folders_COMPONENT.txt for
# one component). The uninstall target removes those folders and no other.
# Set before it runs: GUIDE_INSTALL_FOLDERS (the destinations, relative to
# the prefix or absolute) and GUIDE_INSTALL_RECORD_DIR (the build tree).
if(CMAKE_INSTALL_COMPONENT)
  set(record "${GUIDE_INSTALL_RECORD_DIR}/install_folders_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(record "${GUIDE_INSTALL_RECORD_DIR}/install_folders.txt")
endif()

# An earlier install's folders stay listed while they exist: installing
# twice makes them no less this project's.
set(made "")
if(EXISTS "${record}")
  file(STRINGS "${record}" earlier)
  foreach(folder IN LISTS earlier)
    if(IS_DIRECTORY "${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()

foreach(folder IN LISTS GUIDE_INSTALL_FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  set(folder "$ENV{DESTDIR}${folder}")
  get_filename_component(parent "${folder}" DIRECTORY)
  while(NOT EXISTS "${folder}" AND NOT parent STREQUAL folder)
    list(APPEND made "${folder}")
    set(folder "${parent}")
    get_filename_component(parent "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
if(made)
  string(APPEND lines "\n")
endif()
file(WRITE "${record}" "${lines}")
