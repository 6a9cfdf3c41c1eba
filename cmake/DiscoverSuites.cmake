# Run after a test program links (cmake -P): lists its tests and writes the ctest file that
# registers them, one entry per suite, so that a process runs a whole suite instead of one
# test (docs/ARCHITECTURE.md, "Build and test time"). A test named in the own-entry list
# keeps an entry of its own under its own name, so that ctest -j spreads the long ones and
# their labels and costs find them; a test in the elsewhere list is registered by another
# build (the long matches in the Release one) and not here.
#
# Input: PROGRAM, PREFIX (the suites' entries are PREFIX/Suite.*), WORKING_DIR, LISTS (a
# CMake file that sets PINEHUNT_OWN_ENTRY and PINEHUNT_ELSEWHERE), ALL_OWN (every test its
# own entry), ONLY_ELSEWHERE (only the elsewhere list, each its own entry: the build that
# runs them), PROPERTIES (a CMake file of extra set_tests_properties arguments), OUTPUT.
cmake_minimum_required(VERSION 3.25)
foreach(var PROGRAM PREFIX WORKING_DIR LISTS OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DiscoverSuites: ${var} is not set")
  endif()
endforeach()
include(${LISTS})

execute_process(COMMAND ${PROGRAM} --gtest_list_tests WORKING_DIRECTORY ${WORKING_DIR}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "DiscoverSuites: ${PROGRAM} --gtest_list_tests failed (${status}):\n"
                      "${listing}${errors}")
endif()

# The listing: "Suite." lines, then "  Test" lines (a parameter's value after a '#'), after
# what gtest_main prints first.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  +(.+)$")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 MATCHES "^DISABLED_" OR suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    if(ONLY_ELSEWHERE)
      if(test IN_LIST PINEHUNT_ELSEWHERE)
        list(APPEND own_${suite_key} "${test}")
      endif()
    elseif(test IN_LIST PINEHUNT_ELSEWHERE)
      list(APPEND excluded_${suite_key} "${test}")
    elseif(ALL_OWN OR test IN_LIST PINEHUNT_OWN_ENTRY)
      list(APPEND own_${suite_key} "${test}")
    else()
      list(APPEND grouped_${suite_key} "${test}")
    endif()
  elseif(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${suite}" suite_key)
    list(APPEND suites "${suite}")
  elseif(suites)
    message(FATAL_ERROR "DiscoverSuites: ${PROGRAM}: unexpected line in the listing: '${line}'")
  endif()
endforeach()

set(properties "")
if(DEFINED PROPERTIES AND EXISTS "${PROPERTIES}")
  file(READ "${PROPERTIES}" properties)
  string(STRIP "${properties}" properties)
endif()
set(script "# Written by DiscoverSuites.cmake from ${PROGRAM} --gtest_list_tests.\n")
macro(add_entry name filter)
  string(APPEND script "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
                       "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
                       # A filter that selects nothing passes in gtest: here it fails.
                       " FAIL_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests]==]")
  if(properties)
    string(APPEND script " ${properties}")
  endif()
  string(APPEND script ")\n")
endmacro()
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" suite_key)
  foreach(test IN LISTS own_${suite_key})
    add_entry("${test}" "${test}")
  endforeach()
  if(grouped_${suite_key})
    # The suite's tests but those with entries of their own or run elsewhere.
    set(filter "${suite}.*")
    set(others ${own_${suite_key}} ${excluded_${suite_key}})
    if(others)
      list(JOIN others ":" negative)
      string(APPEND filter "-${negative}")
    endif()
    add_entry("${PREFIX}/${suite}.*" "${filter}")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
