# Windows: both programs, with their icon, version and manifest, and the
# documents written for Windows users in one folder, which `cpack` packs as
# a ZIP (cmake/packaging.cmake). Every text file goes with CRLF line ends.

# ---- resources: icon, version, a manifest asking for the UTF-8 code page
enable_language(RC)
string(REPLACE "." "," version_commas "${PROJECT_VERSION}.0")
set(icon ${PROJECT_SOURCE_DIR}/windows/guide.ico)
set(manifest ${PROJECT_SOURCE_DIR}/windows/program.manifest)
set(vendor "Headache guide maintainers")
set(version "${PROJECT_VERSION}")
set(remedies_description "Headache guide, chapter IV: treatment menu")
set(recap_description "Headache guide, chapter V: summary")
foreach(program remedies recap)
  set(description "${${program}_description}")
  configure_file(${PROJECT_SOURCE_DIR}/windows/program.rc.in ${PROJECT_BINARY_DIR}/windows/${program}.rc @ONLY)
  add_library(${program}_resources OBJECT ${PROJECT_BINARY_DIR}/windows/${program}.rc)
  # The compilers' warning flags mean nothing to the resource compiler.
  set_property(TARGET ${program}_resources PROPERTY COMPILE_OPTIONS "")
  set_property(SOURCE ${PROJECT_BINARY_DIR}/windows/${program}.rc APPEND PROPERTY OBJECT_DEPENDS ${icon} ${manifest})
  target_link_libraries(${program} PRIVATE ${program}_resources)
endforeach()

# ---- the documents, with CRLF line ends
set(windows_texts
  ${PROJECT_SOURCE_DIR}/windows/README.txt
  ${PROJECT_SOURCE_DIR}/windows/remedies.txt
  ${PROJECT_SOURCE_DIR}/windows/recap.txt
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/docs/HEADACHE.TXT
  ${PROJECT_SOURCE_DIR}/docs/TREATMNT.TXT)
set(crlf_texts "")
foreach(text IN LISTS windows_texts)
  get_filename_component(name ${text} NAME)
  # Windows opens a file by its extension: the licence goes as LICENSE.txt.
  if(name STREQUAL "LICENSE")
    set(name LICENSE.txt)
  endif()
  file(READ ${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${PROJECT_BINARY_DIR}/windows/${name} "${content}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text})
  list(APPEND crlf_texts ${PROJECT_BINARY_DIR}/windows/${name})
endforeach()

install(TARGETS remedies recap RUNTIME DESTINATION .)
install(FILES ${crlf_texts} DESTINATION .)
