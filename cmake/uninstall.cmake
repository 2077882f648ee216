# Removes what `cmake --install` put in place: the files its manifest lists
# (-DMANIFEST=path/to/install_manifest.txt), then the folders it made
# (-DFOLDERS=path/to/install_folders.txt, see install_folders.cmake) that
# this leaves empty. A folder that was there before the install stays, empty
# or not. Run by `cmake --build <build> --target uninstall`.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: ${MANIFEST} is missing (cmake --install writes it)")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()

set(folders "")
if(FOLDERS AND EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" folders)
endif()
# Deepest first, each only when empty by then.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(GLOB held LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(NOT held)
      message(STATUS "Removing ${folder}/")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
if(FOLDERS)
  file(REMOVE "${FOLDERS}")
endif()
