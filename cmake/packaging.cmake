# Packages of what `cmake --install` puts in place: `cpack` in a build tree
# makes a .deb, an .rpm and a .tar.gz on Linux and a .zip on Windows, each
# with the same files.
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "Headache guide maintainers")
set(CPACK_PACKAGE_CONTACT "Seed 6a229a86 maintainers <maintainers@users.noreply.c-seed-6a229a86.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Wrapped for the package managers, which show it as it stands; a blank
# line parts paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
Two programs of a reference guide on cures for headache and migraine,
each drawing an 80x25 screen with line-drawing characters and colours in
any terminal, and leaving the terminal as it found it.

remedies (chapter IV) shows a treatment menu and, one screen at a time,
the pages of its five sections: hypnosis, the indirect hypnotic method,
Kai-men (a Taoist yoga), the standard medical cure (drugs, foods to avoid
and relaxation) and vitamins.

recap (chapter V) gives a short verdict on each of fourteen cures and
names the two diary forms that come with it, plain text files for a
record of headaches and of treatments.]])
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The .deb's dependencies come from dpkg-shlibdeps (dpkg-dev), which runs
  # `file`; the .rpm needs rpmbuild (rpm). A package whose tools are missing
  # is left out, and configure says so.
  find_program(GUIDE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(GUIDE_FILE file)
  find_program(GUIDE_RPMBUILD rpmbuild)
  set(CPACK_GENERATOR "")
  if(GUIDE_DPKG_SHLIBDEPS AND GUIDE_FILE)
    list(APPEND CPACK_GENERATOR DEB)
  else()
    message(STATUS "Packages: no .deb (it needs the packages dpkg-dev and file)")
  endif()
  if(GUIDE_RPMBUILD)
    list(APPEND CPACK_GENERATOR RPM)
  else()
    message(STATUS "Packages: no .rpm (it needs the package rpm)")
  endif()
  list(APPEND CPACK_GENERATOR TGZ)
endif()
# The tarball has the licence at its top; the .deb and .rpm carry it in the
# copyright file, as Debian wants it. cpack reads this file once for each
# generator, the source tarball's included (which has LICENSE already).
file(COPY ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_BINARY_DIR}/tarball-top)
file(WRITE ${CMAKE_BINARY_DIR}/cpack_generators.cmake
  "if(CPACK_GENERATOR STREQUAL \"TGZ\")\n"
  "  list(APPEND CPACK_INSTALLED_DIRECTORIES \"${CMAKE_BINARY_DIR}/tarball-top\" .)\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_generators.cmake)

# Debian: name_version_arch.deb, dependencies read from the programs
# themselves.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# RPM: name-version-release.arch.rpm, dependencies found by rpmbuild; the
# same files as the .deb, so no build-id links, and the standard folders
# left to the distribution that owns them.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${GUIDE_RPM_RELEASE})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Documentation")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_CHANGELOG_FILE ${GUIDE_RPM_CHANGELOG})
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none\n%define packager ${CPACK_PACKAGE_CONTACT}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)

# `package_source`: the source tree without Git's files or build trees.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/[.]git$" "/build[^/]*/" "/bench-out/")

include(CPack)
