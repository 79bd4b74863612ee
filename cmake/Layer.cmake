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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELMORANT_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  velmorant_layering_add(${name} FOLDERS tests/${T_DIR} TESTS_OF ${T_LINKS})
endfunction()
