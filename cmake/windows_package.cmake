# Windows: both programs and the documents in one folder, which `cpack`
# packs as a ZIP (cmake/packaging.cmake). The manual pages go as plain text where groff is at
# hand, as their source otherwise.
install(TARGETS remedies recap RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/docs/HEADACHE.TXT ${CMAKE_SOURCE_DIR}/docs/TREATMNT.TXT
  DESTINATION .)

find_program(GROFF_PROGRAM groff)
if(GROFF_PROGRAM)
  set(manual_texts "")
  foreach(page remedies recap)
    set(text ${CMAKE_BINARY_DIR}/${page}.txt)
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${GROFF_PROGRAM} -man -Tutf8 -P-cbou ${CMAKE_BINARY_DIR}/man/${page}.1 > ${text}
      DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
      VERBATIM)
    list(APPEND manual_texts ${text})
  endforeach()
  add_custom_target(manual_texts ALL DEPENDS ${manual_texts})
  install(FILES ${manual_texts} DESTINATION .)
else()
  install(FILES ${GUIDE_MAN_PAGES} DESTINATION .)
endif()
