# The layering check: a file may include the headers of its own target and of
# the project libraries that target links (directly, or through their public
# links); a test program may also use the helpers of the tests of those
# libraries. So the link lines are the one place where the layers' edges are
# written (DESIGN.md, "Dependency rule"), and an include that goes up or
# sideways fails the build with the file, the include and the rule.

# velmorant_layering_add(<target> [FOLDERS <folders...>] [TESTS_OF <targets...>])
# Puts a target under the check. FOLDERS (relative to the project root) are the
# folders whose files belong to the target: their headers are checked and
# included headers found there count as the target's. A test program names the
# libraries it tests in TESTS_OF.
function(velmorant_layering_add target)
  cmake_parse_arguments(A "" "" "FOLDERS;TESTS_OF" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VELMORANT_LAYERING_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY VELMORANT_FOLDERS ${A_FOLDERS})
  set_property(TARGET ${target} PROPERTY VELMORANT_TESTS_OF ${A_TESTS_OF})
endfunction()

# The project targets `target` makes usable to its users: itself and, through
# its public links, theirs.
function(_velmorant_public_closure target out)
  set(result ${target})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links)
    # "$<LINK_ONLY:...>" marks a private link of a static library: not usable.
    if(link MATCHES "^\\$<" OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(imported)
      continue()
    endif()
    _velmorant_public_closure(${link} more)
    list(APPEND result ${more})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the table of every checked target and adds the build step that reads
# it. Call once, after every target is defined.
function(velmorant_layering_check)
  get_property(targets GLOBAL PROPERTY VELMORANT_LAYERING_TARGETS)
  set(table "# Made by cmake/Layering.cmake; read by cmake/CheckLayering.cmake.\n")
  string(APPEND table "set(ROOT \"${PROJECT_SOURCE_DIR}\")\nset(TARGETS ${targets})\n")
  set(all_files)
  foreach(target IN LISTS targets)
    # Usable: the target itself and what it links, privately or publicly.
    set(uses ${target})
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET ${link})
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          _velmorant_public_closure(${link} more)
          list(APPEND uses ${more})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES uses)
    set(${target}_uses ${uses})

    get_target_property(folders ${target} VELMORANT_FOLDERS)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(source IN LISTS sources)
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${dir}")
      string(FIND "${source}" "${PROJECT_SOURCE_DIR}/" at)
      string(FIND "${source}" "${PROJECT_BINARY_DIR}/" inBuild)
      if(at EQUAL 0 AND NOT inBuild EQUAL 0)
        list(APPEND files "${source}")
      endif()
    endforeach()
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.hpp")
      list(APPEND files ${headers})
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(APPEND all_files ${files})
    file(RELATIVE_PATH defined "${PROJECT_SOURCE_DIR}" "${dir}/CMakeLists.txt")
    string(APPEND table "set(${target}_FOLDERS ${folders})\n"
                        "set(${target}_DEFINED \"${defined}\")\n"
                        "set(${target}_FILES\n  \"")
    string(REPLACE ";" "\"\n  \"" quoted "${files}")
    string(APPEND table "${quoted}\")\n")
  endforeach()

  # A test program may use the helpers of the tests of the libraries it links
  # (pixel probes of the graphics tests, the sheets fixture of the ui tests).
  foreach(target IN LISTS targets)
    foreach(other IN LISTS targets)
      get_target_property(tested ${other} VELMORANT_TESTS_OF)
      get_target_property(mine ${target} VELMORANT_TESTS_OF)
      if(mine AND tested)
        list(GET tested 0 first)
        if(first IN_LIST ${target}_uses)
          list(APPEND ${target}_uses ${other})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES ${target}_uses)
    string(APPEND table "set(${target}_USES ${${target}_uses})\n")
  endforeach()

  set(dir "${PROJECT_BINARY_DIR}/layering")
  file(CONFIGURE OUTPUT "${dir}/table.cmake" CONTENT "${table}" @ONLY)
  add_custom_command(OUTPUT "${dir}/checked"
    COMMAND "${CMAKE_COMMAND}" -D "TABLE=${dir}/table.cmake" -D "STAMP=${dir}/checked"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayering.cmake"
    DEPENDS ${all_files} "${dir}/table.cmake" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayering.cmake"
    COMMENT "Checking the layers' includes"
    VERBATIM)
  add_custom_target(velmorant_layering ALL DEPENDS "${dir}/checked")
endfunction()
