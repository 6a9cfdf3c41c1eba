# Precompiled headers: the third-party and standard headers nearly every source file reads,
# parsed once per build instead of once per file (docs/ARCHITECTURE.md, "Build and test
# time"). Only headers from outside the project go in, so that a change to the project's
# own headers rebuilds no more than it did without them.
#
# Two headers, each compiled once in a target of its own and reused by every library
# (pinehunt_pch_library) or test program (pinehunt_pch_tests) with the same compiler flags:
# GCC refuses a precompiled header built with other flags (-Winvalid-pch, an error under
# PINEHUNT_WERROR), so a mismatch stops the build instead of slowing it silently.
option(PINEHUNT_PCH "Precompile the heavy third-party headers" ON)

set(PINEHUNT_PCH_LIBRARY_HEADERS
    <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <limits> <map> <memory>
    <mutex> <optional> <set> <string> <string_view> <utility> <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
set(PINEHUNT_PCH_TEST_HEADERS ${PINEHUNT_PCH_LIBRARY_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# An object library of one empty file that carries the precompiled header for others.
function(pinehunt_pch_carrier name)
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Carries the precompiled header ${name}.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_compile_features(${name} PRIVATE cxx_std_20)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

if(PINEHUNT_PCH)
  # The libraries' usage requirements that change how the headers read (FMT_SHARED from
  # fmt) must match those of every target that reuses the header.
  pinehunt_pch_carrier(pinehunt_pch_library glm::glm fmt::fmt nlohmann_json::nlohmann_json)
  target_precompile_headers(pinehunt_pch_library PRIVATE ${PINEHUNT_PCH_LIBRARY_HEADERS})
  if(PINEHUNT_TESTS)
    pinehunt_pch_carrier(pinehunt_pch_tests glm::glm fmt::fmt nlohmann_json::nlohmann_json
                         GTest::gtest GTest::gmock)
    target_precompile_headers(pinehunt_pch_tests PRIVATE ${PINEHUNT_PCH_TEST_HEADERS})
  endif()
endif()

# `kind`: library or tests, the shared header; own: a library whose flags differ from the
# others' (ENet's -D_FILE_OFFSET_BITS=64 changes how the C library's headers read) compiles
# the libraries' header for itself. Nothing when PINEHUNT_PCH is off.
function(pinehunt_use_pch target kind)
  if(NOT PINEHUNT_PCH)
    return()
  endif()
  if(kind STREQUAL "own")
    target_precompile_headers(${target} PRIVATE ${PINEHUNT_PCH_LIBRARY_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM pinehunt_pch_${kind})
  endif()
endfunction()
