# The standard headers most of the project's files include, precompiled once
# for all libraries and once for all test programs: about a fifth of a compile.
# A target whose flags differ from the header's gets a -Winvalid-pch warning.
set(VELMORANT_PRECOMPILED_STD
  <algorithm> <any> <atomic> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional>
  <string> <vector>)

function(_velmorant_library_pch target)
  if(NOT TARGET library_pch)
    set(stub "${PROJECT_BINARY_DIR}/stubs/library_pch.cpp")
    file(WRITE "${stub}" "// Only the precompiled header of the libraries is built here.\n")
    add_library(library_pch OBJECT "${stub}")
    target_precompile_headers(library_pch PRIVATE ${VELMORANT_PRECOMPILED_STD})
  endif()
  target_precompile_headers(${target} REUSE_FROM library_pch)
endfunction()

# velmorant_layer(<target> DIRS <folders...> LINKS <targets...>)
# One static library per layer; its sources are every .cpp of its folders, so
# adding a file needs no edit here. CONFIGURE_DEPENDS re-globs on each build.
function(velmorant_layer target)
  cmake_parse_arguments(L "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(stub "${PROJECT_BINARY_DIR}/stubs/${target}.cpp")
    file(WRITE "${stub}" "// ${target} has no sources yet.\n")
    list(APPEND sources "${stub}")
  endif()
  add_library(${target} STATIC ${sources})
  _velmorant_library_pch(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${L_LINKS})
  velmorant_layering_add(${target} FOLDERS ${L_DIRS})
endfunction()

# velmorant_tests(<name> DIR <folder under tests/> LINKS <targets...>)
# One test program per tests/ folder, every *Test.cpp in it.
function(velmorant_tests name)
  cmake_parse_arguments(T "" "" "DIR;LINKS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${T_DIR}/*Test.cpp")
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  target_link_libraries(${name} PRIVATE ${T_LINKS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VELMORANT_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORANT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  velmorant_test_code(${name})
  # At a fixed address a test program starts without relocating its hundreds
  # of megabytes: under the sanitizers that halves the cost of each of the
  # suite's some 800 starts (and of the children tests start again).
  target_link_options(${name} PRIVATE -no-pie)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELMORANT_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  velmorant_layering_add(${name} FOLDERS tests/${T_DIR} TESTS_OF ${T_LINKS})
endfunction()

# velmorant_test_code(<target>)
# Flags and the precompiled header shared by the test programs and their
# support library. The header is built once, by its own target with no other
# definitions, and its flags must stay those of every target using it.
function(velmorant_test_code target)
  if(NOT TARGET test_pch)
    set(stub "${PROJECT_BINARY_DIR}/stubs/test_pch.cpp")
    file(WRITE "${stub}" "// Only the precompiled header of the tests is built here.\n")
    add_library(test_pch OBJECT "${stub}")
    # The flags of the test programs, which come with the platform's libraries.
    target_link_libraries(test_pch PRIVATE platform GTest::gtest)
    _velmorant_test_flags(test_pch)
    target_precompile_headers(test_pch PRIVATE <gtest/gtest.h> ${VELMORANT_PRECOMPILED_STD})
  endif()
  _velmorant_test_flags(${target})
  target_precompile_headers(${target} REUSE_FROM test_pch)
endfunction()

function(_velmorant_test_flags target)
  # Optimising gtest's long macro-built test bodies was most of a release
  # build's time; the code under test keeps the build type's optimisation.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0>)
endfunction()
