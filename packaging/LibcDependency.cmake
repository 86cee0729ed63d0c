# The package's dependencies, with the C library's version as the program needs it.
#
# dpkg-shlibdeps takes the lowest libc6 version from the versions of the C library's
# functions the program calls, but not from the version tags the C library uses for
# features of the loader: a program linked with packed relative relocations references
# GLIBC_ABI_DT_RELR, which only glibc 2.36 and later provide, and fails to start on an older
# one. So the version is derived from every version the program references (readelf's
# version needs) and libc6's entry in dpkg-shlibdeps' list raised to it.
#
# Used two ways:
#   * by CPack before it builds the package (CPACK_PRE_BUILD_SCRIPTS): runs dpkg-shlibdeps
#     on the staged program itself and sets CPACK_DEBIAN_PACKAGE_DEPENDS (and turns
#     CPack's own run off);
#   * cmake -DREADELF=<readelf> -DPROGRAM=<file> -P LibcDependency.cmake: prints the
#     version the program needs.

# The glibc release that brought each GLIBC_ABI_* tag. A tag missing here stops the
# package build rather than giving it a dependency too low.
set(SETTINGS_LIBC_ABI_TAGS "DT_RELR=2.36")

# The lowest glibc version that provides every version `needs` names (readelf
# --version-info output); "" when it names none of glibc's.
function(settings_libc_floor needs out)
  set(floor "")
  string(REGEX MATCHALL "Name: GLIBC_[A-Za-z0-9_.]+" names "${needs}")
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^Name: GLIBC_" "" tag "${name}")
    if(tag MATCHES "^[0-9]+(\\.[0-9]+)+$")
      set(version ${tag})
    elseif(tag MATCHES "^ABI_(.+)$")
      set(version "")
      foreach(entry IN LISTS SETTINGS_LIBC_ABI_TAGS)
        if(entry MATCHES "^${CMAKE_MATCH_1}=(.+)$")
          set(version ${CMAKE_MATCH_1})
        endif()
      endforeach()
      if(version STREQUAL "")
        message(FATAL_ERROR "The program references GLIBC_${tag}, whose glibc version is not known here: "
                            "add it to SETTINGS_LIBC_ABI_TAGS in ${CMAKE_CURRENT_LIST_FILE}")
      endif()
    else()
      continue()  # GLIBC_PRIVATE and the like: no release of their own
    endif()
    if(floor STREQUAL "" OR version VERSION_GREATER floor)
      set(floor ${version})
    endif()
  endforeach()
  set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# `depends` (a Depends field) with libc6's version raised to `floor` where it is lower;
# libc6 added when it is missing.
function(settings_raise_libc depends floor out)
  if(floor STREQUAL "")
    set(${out} "${depends}" PARENT_SCOPE)
    return()
  endif()
  if(depends MATCHES "(^|, *)libc6( \\(>= ([^)]+)\\))?(,|$)")
    set(current "${CMAKE_MATCH_3}")
    if(current STREQUAL "" OR floor VERSION_GREATER current)
      string(REGEX REPLACE "(^|, *)libc6( \\(>= [^)]+\\))?(,|$)" "\\1libc6 (>= ${floor})\\3" depends "${depends}")
    endif()
  elseif(depends STREQUAL "")
    set(depends "libc6 (>= ${floor})")
  else()
    set(depends "libc6 (>= ${floor}), ${depends}")
  endif()
  set(${out} "${depends}" PARENT_SCOPE)
endfunction()

function(settings_version_needs readelf program out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${readelf} --version-info --wide ${program}
                  OUTPUT_VARIABLE needs RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${readelf} cannot read ${program}: ${error}")
  endif()
  set(${out} "${needs}" PARENT_SCOPE)
endfunction()

if(DEFINED CPACK_TEMPORARY_DIRECTORY)
  # Inside CPack: the staged program.
  set(program "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/${CPACK_SETTINGS_PROGRAM}")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "The staged program is not at ${program}")
  endif()
  find_program(SETTINGS_SHLIBDEPS dpkg-shlibdeps REQUIRED)
  # dpkg-shlibdeps wants a debian/control beside it; kept out of the staged tree.
  set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
  file(MAKE_DIRECTORY "${work}/debian")
  file(WRITE "${work}/debian/control" "")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${SETTINGS_SHLIBDEPS} -O "${program}"
                  WORKING_DIRECTORY "${work}"
                  OUTPUT_VARIABLE output RESULT_VARIABLE status ERROR_VARIABLE error)
  file(REMOVE_RECURSE "${work}")
  if(NOT status EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${program}: ${error}")
  endif()
  set(depends "${CMAKE_MATCH_1}")
  settings_version_needs("${CPACK_SETTINGS_READELF}" "${program}" needs)
  settings_libc_floor("${needs}" floor)
  settings_raise_libc("${depends}" "${floor}" depends)
  message(STATUS "Depends: ${depends}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
elseif(DEFINED PROGRAM)
  settings_version_needs("${READELF}" "${PROGRAM}" needs)
  settings_libc_floor("${needs}" floor)
  message("${floor}")
endif()
