# NEWS is the one record of releases: a heading per release, newest first,
# "headache-guide VERSION (YYYY-MM-DD)", then its items as "- " lines
# continued by lines indented two spaces. The newest heading must name the
# project's version; its date is the release date the manual pages show
# (GUIDE_RELEASE_DATE) and, at noon UTC, the packages' time stamp when
# SOURCE_DATE_EPOCH is not set (GUIDE_RELEASE_EPOCH). Made from it:
# - GUIDE_RPM_CHANGELOG, the RPM's %changelog, each version there as release
#   GUIDE_RPM_RELEASE of it (every version is packaged once);
# - GUIDE_DEBIAN_CHANGELOG, the Debian changelog the .deb carries (a native
#   package: the changelog is its own).
# The maintainers, who sign each release's entry (and are the packages' contact).
set(GUIDE_MAINTAINER "Seed 6a229a86 maintainers <maintainers@users.noreply.c-seed-6a229a86.example>")
set(GUIDE_NEWS ${PROJECT_SOURCE_DIR}/NEWS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GUIDE_NEWS})
file(STRINGS ${GUIDE_NEWS} news_lines)

set(GUIDE_RPM_RELEASE 1)
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(release_noon_s 43200)

# Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
function(guide_days_since_epoch year month day result)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${result} ${days} PARENT_SCOPE)
endfunction()

set(entries "")
set(version "")
foreach(line IN LISTS news_lines)
  if(line MATCHES "^${PROJECT_NAME} ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    list(APPEND entries ${version})
    set(year_${version} ${CMAKE_MATCH_2})
    set(month_${version} ${CMAKE_MATCH_3})
    set(day_${version} ${CMAKE_MATCH_4})
    set(items_${version} "")
  elseif(line MATCHES "^- (.*)" AND version)
    string(APPEND items_${version} "\n* ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  (.*)" AND version)
    string(APPEND items_${version} "\n  ${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "NEWS: a line neither a heading, an item nor its continuation: ${line}")
  endif()
endforeach()
if(NOT entries)
  message(FATAL_ERROR "NEWS has no release")
endif()
list(GET entries 0 newest)
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS's newest release is ${newest}, the project is ${PROJECT_VERSION}")
endif()
set(GUIDE_RELEASE_DATE "${year_${newest}}-${month_${newest}}-${day_${newest}}")

set(rpm_changelog "")
set(debian_changelog "")
foreach(version IN LISTS entries)
  math(EXPR month "${month_${version}}")  # without its leading zero
  math(EXPR day "${day_${version}}")
  guide_days_since_epoch(${year_${version}} ${month} ${day} days)
  if(version STREQUAL newest)
    math(EXPR GUIDE_RELEASE_EPOCH "${days} * 86400 + ${release_noon_s}")
  endif()
  math(EXPR weekday_index "(${days} + 4) % 7")  # 1970-01-01 was a Thursday
  math(EXPR month_index "${month} - 1")
  list(GET weekday_names ${weekday_index} weekday)
  list(GET month_names ${month_index} month_name)
  # RPM: "- item", continued with two spaces.
  string(REPLACE "\n* " "\n- " rpm_items "${items_${version}}")
  string(APPEND rpm_changelog
    "* ${weekday} ${month_name} ${day} ${year_${version}} ${GUIDE_MAINTAINER} - ${version}-${GUIDE_RPM_RELEASE}${rpm_items}\n\n")
  # Debian: "  * item", continued with four spaces.
  string(REPLACE "\n" "\n  " debian_items "${items_${version}}")
  string(APPEND debian_changelog "${PROJECT_NAME} (${version}) unstable; urgency=medium\n${debian_items}\n\n"
    " -- ${GUIDE_MAINTAINER}  ${weekday}, ${day_${version}} ${month_name} ${year_${version}} 12:00:00 +0000\n\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" debian_changelog "${debian_changelog}")
string(REGEX REPLACE "\n\n$" "\n" rpm_changelog "${rpm_changelog}")

set(GUIDE_RPM_CHANGELOG ${PROJECT_BINARY_DIR}/rpm-changelog)
file(WRITE ${GUIDE_RPM_CHANGELOG} "${rpm_changelog}")
set(GUIDE_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
file(WRITE ${GUIDE_DEBIAN_CHANGELOG} "${debian_changelog}")
