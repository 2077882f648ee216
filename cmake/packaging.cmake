# Packages of what `cmake --install` puts in place: `cpack` in a build tree
# makes a .deb, an .rpm and a .tar.gz on Linux and a .zip on Windows, each
# with the same files (the .deb also with its Debian changelog). Each is
# stamped with SOURCE_DATE_EPOCH, and without it with the release date of
# NEWS, so the same sources give the same packages.
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "Headache guide maintainers")
set(CPACK_PACKAGE_CONTACT "${GUIDE_MAINTAINER}")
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
# copyright file, as Debian wants it; the .deb adds its changelog. cpack
# reads this file once for each generator, the source tarball's included,
# which it fills with the tracked files (source_files.cmake).
file(COPY ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${PROJECT_BINARY_DIR}/tarball-top)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}")
file(WRITE ${PROJECT_BINARY_DIR}/cpack_generators.cmake
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${GUIDE_RELEASE_EPOCH})\n"
  "endif()\n"
  "if(CPACK_PACKAGE_FILE_NAME STREQUAL \"${CPACK_SOURCE_PACKAGE_FILE_NAME}\")\n"
  "  set(GUIDE_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n"
  "  set(GUIDE_SOURCE_STAGING \"${PROJECT_BINARY_DIR}/source-files\")\n"
  "  include(\"${PROJECT_SOURCE_DIR}/cmake/source_files.cmake\")\n"
  "elseif(CPACK_GENERATOR STREQUAL \"TGZ\")\n"
  "  list(APPEND CPACK_INSTALLED_DIRECTORIES \"${PROJECT_BINARY_DIR}/tarball-top\" .)\n"
  "elseif(CPACK_GENERATOR STREQUAL \"DEB\")\n"
  "  list(APPEND CPACK_INSTALLED_DIRECTORIES \"${PROJECT_BINARY_DIR}/deb-top\" .)\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_generators.cmake)

# Debian: name_version_arch.deb, dependencies read from the programs
# themselves.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# One section for both packages: Debian's doc, the RPM group Documentation.
set(CPACK_DEBIAN_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# RPM: name-version-release.arch.rpm, dependencies found by rpmbuild; the
# same files as the .deb, so no build-id links, and the standard folders
# left to the distribution that owns them. The copyright file is the
# licence, which `rpm --excludedocs` still installs. The build host and
# time come from SOURCE_DATE_EPOCH (set above), file times clamped to it,
# so two builds of the same sources give the same bytes.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${GUIDE_RPM_RELEASE})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Documentation")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_CHANGELOG_FILE ${GUIDE_RPM_CHANGELOG})
set(CPACK_RPM_SPEC_MORE_DEFINE [[
%define _build_id_links none
%define packager @CPACK_PACKAGE_CONTACT@
%define _buildhost reproducible
%define source_date_epoch_from_changelog 1
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1]])
string(CONFIGURE "${CPACK_RPM_SPEC_MORE_DEFINE}" CPACK_RPM_SPEC_MORE_DEFINE @ONLY)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/doc/${PROJECT_NAME}/copyright")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)

# `package_source`: headache-guide-VERSION.tar.gz of exactly the files Git
# tracks (source_files.cmake copies them in at cpack time).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${PROJECT_BINARY_DIR}/source-files;/")
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/")

include(CPack)
