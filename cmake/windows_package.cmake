# Windows: both programs and the documents in one folder, and `cpack` packs
# that folder as a ZIP. The manual pages go as plain text where groff is at
# hand, as their source otherwise.
install(TARGETS remedies recap RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

find_program(GROFF_PROGRAM groff)
if(GROFF_PROGRAM)
  set(manual_texts "")
  foreach(page remedies recap)
    set(text ${CMAKE_BINARY_DIR}/${page}.txt)
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${GROFF_PROGRAM} -man -Tutf8 -P-cbou ${CMAKE_SOURCE_DIR}/man/${page}.1 > ${text}
      DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1
      VERBATIM)
    list(APPEND manual_texts ${text})
  endforeach()
  add_custom_target(manual_texts ALL DEPENDS ${manual_texts})
  install(FILES ${manual_texts} DESTINATION .)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/man/remedies.1 ${CMAKE_SOURCE_DIR}/man/recap.1 DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Headache guide, chapters IV and V, for the Windows console")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
