# The Debian package's C library version (packaging/LibcDependency.cmake): derived from the
# versions a program references, and libc6's entry in dpkg-shlibdeps' list raised to it.
# Run with cmake -P; any wrong answer ends it with an error.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/LibcDependency.cmake)

function(expect what got wanted)
  if(NOT got STREQUAL wanted)
    message(SEND_ERROR "${what}: got \"${got}\", wanted \"${wanted}\"")
  else()
    message(STATUS "ok   ${what}: ${got}")
  endif()
endfunction()

# Version needs as readelf --version-info prints them, and the glibc version they need.
set(needs_cases
  "packed relocations|  0x0010:   Name: GLIBC_2.34  Flags: none  Version: 5\n  0x0020:   Name: GLIBC_ABI_DT_RELR  Flags: none  Version: 4|2.36"
  "a later function beside packed relocations|Name: GLIBC_ABI_DT_RELR  Flags: none\nName: GLIBC_2.38  Flags: none|2.38"
  "versions compared by number, not as text|Name: GLIBC_2.2.5  Flags: none\nName: GLIBC_2.14  Flags: none\nName: GLIBC_2.9  Flags: none|2.14"
  "other libraries' versions and GLIBC_PRIVATE count for nothing|Name: GLIBCXX_3.4.29  Flags: none\nName: GLIBC_PRIVATE  Flags: none|")
foreach(case IN LISTS needs_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 what)
  list(GET parts 1 needs)
  list(LENGTH parts count)
  set(wanted "")
  if(count GREATER 2)
    list(GET parts 2 wanted)
  endif()
  string(REPLACE "\\n" "\n" needs "${needs}")
  settings_libc_floor("${needs}" floor)
  expect("${what}" "${floor}" "${wanted}")
endforeach()

# dpkg-shlibdeps' list, the version needed, and the package's Depends.
set(depends_cases
  "raised|libc6 (>= 2.34), libgcc-s1 (>= 3.0), libqt6core6 (>= 6.2.0)|2.36|libc6 (>= 2.36), libgcc-s1 (>= 3.0), libqt6core6 (>= 6.2.0)"
  "raised where it stands|libgcc-s1 (>= 3.0), libc6 (>= 2.34)|2.36|libgcc-s1 (>= 3.0), libc6 (>= 2.36)"
  "never lowered|libc6 (>= 2.38), libgcc-s1 (>= 3.0)|2.36|libc6 (>= 2.38), libgcc-s1 (>= 3.0)"
  "given a version|libc6, libgcc-s1 (>= 3.0)|2.36|libc6 (>= 2.36), libgcc-s1 (>= 3.0)"
  "added when missing, not taken for another package|libc6-dev, libgcc-s1 (>= 3.0)|2.36|libc6 (>= 2.36), libc6-dev, libgcc-s1 (>= 3.0)"
  "left alone without a version to raise to|libc6 (>= 2.34)||libc6 (>= 2.34)")
foreach(case IN LISTS depends_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 what)
  list(GET parts 1 depends)
  list(GET parts 2 floor)
  list(GET parts 3 wanted)
  settings_raise_libc("${depends}" "${floor}" got)
  expect("${what}" "${got}" "${wanted}")
endforeach()
