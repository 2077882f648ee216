# The documents installed beside the programs. The manual pages are made
# from their templates man/*.1.in, which get the version and release date on
# their .TH line (GUIDE_MAN_PAGES, in the build tree); on ELF systems they and
# the .deb's changelog are compressed as Debian wants them (GUIDE_MAN_PAGES_GZ,
# GUIDE_DEBIAN_CHANGELOG_GZ): gzip -9n, which leaves out the name and time
# stamp, so the same sources give the same bytes.
set(GUIDE_MAN_PAGES "")
foreach(page remedies recap)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND GUIDE_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page}.1)
endforeach()

if(WIN32)
  return()
endif()
find_program(GZIP_PROGRAM gzip REQUIRED)
function(guide_compress input output)
  get_filename_component(name ${input} NAME)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9n -c ${input} > ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${name}"
    VERBATIM)
endfunction()

set(GUIDE_MAN_PAGES_GZ "")
foreach(page IN LISTS GUIDE_MAN_PAGES)
  guide_compress(${page} ${page}.gz)
  list(APPEND GUIDE_MAN_PAGES_GZ ${page}.gz)
endforeach()
# The .deb's own changelog (see changelog.cmake), in the tree cpack adds to
# the .deb alone, at the root of the package (so under the .deb's /usr).
set(GUIDE_DEBIAN_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/deb-top/usr/share/doc/${PROJECT_NAME}/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/deb-top/usr/share/doc/${PROJECT_NAME})
guide_compress(${GUIDE_DEBIAN_CHANGELOG} ${GUIDE_DEBIAN_CHANGELOG_GZ})
# The .deb's lintian overrides, in the same tree.
configure_file(${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  ${PROJECT_BINARY_DIR}/deb-top/usr/share/lintian/overrides/${PROJECT_NAME} COPYONLY)
add_custom_target(compressed_documents ALL DEPENDS ${GUIDE_MAN_PAGES_GZ} ${GUIDE_DEBIAN_CHANGELOG_GZ})
