# Packages of what `cmake --install` puts in place: `cpack` in a build tree
# makes a .deb and a .tar.gz on Linux and a .zip on Windows.
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "Headache guide maintainers")
set(CPACK_PACKAGE_CONTACT "Seed 6a229a86 maintainers <maintainers@users.noreply.c-seed-6a229a86.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "remedies shows a treatment menu and pages on five treatments; recap gives a short verdict on fourteen cures.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

# Debian: name_version_arch.deb, dependencies read from the programs
# themselves (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# `package_source`: the source tree without Git's files or build trees.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build[^/]*/" "/bench-out/")

include(CPack)
