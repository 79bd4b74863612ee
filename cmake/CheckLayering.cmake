# cmake -D TABLE=<table.cmake> [-D STAMP=<file>] -P CheckLayering.cmake
# Reads the table that cmake/Layering.cmake wrote and fails, naming every
# offending include, when a file includes a header of a target its own target
# may not use. Touches STAMP when all is well.

cmake_minimum_required(VERSION 3.25)

include("${TABLE}")

# Which target a file of the project belongs to: the one with the longest
# folder containing it, else the one that lists it as a source.
set(owners)
foreach(target IN LISTS TARGETS)
  foreach(folder IN LISTS ${target}_FOLDERS)
    list(APPEND owners "${folder}/=${target}")
  endforeach()
endforeach()
function(owner_of path out)
  set(best "")
  set(bestLength 0)
  foreach(entry IN LISTS owners)
    string(FIND "${entry}" "=" eq REVERSE)
    string(SUBSTRING "${entry}" 0 ${eq} folder)
    string(LENGTH "${folder}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL folder AND length GREATER bestLength)
      math(EXPR start "${eq} + 1")
      string(SUBSTRING "${entry}" ${start} -1 best)
      set(bestLength ${length})
    endif()
  endforeach()
  if(NOT best)
    foreach(target IN LISTS TARGETS)
      if("${ROOT}/${path}" IN_LIST ${target}_FILES)
        set(best ${target})
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
set(count 0)
foreach(target IN LISTS TARGETS)
  foreach(file IN LISTS ${target}_FILES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    if(NOT lines)
      continue()
    endif()
    get_filename_component(here "${file}" DIRECTORY)
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "[\"<]([^\">]+)[\">]" quoted "${line}")
      set(name "${CMAKE_MATCH_1}")
      # As the compiler looks: a quoted name beside the file first, then
      # from the project root (every target's include folder).
      set(found "")
      if(quoted MATCHES "^\"" AND EXISTS "${here}/${name}")
        set(found "${here}/${name}")
      elseif(EXISTS "${ROOT}/${name}")
        set(found "${ROOT}/${name}")
      endif()
      if(NOT found)
        continue()  # a system or third-party header
      endif()
      get_filename_component(found "${found}" REALPATH)
      file(RELATIVE_PATH relative "${ROOT}" "${found}")
      owner_of("${relative}" owner)
      if(NOT owner OR owner IN_LIST ${target}_USES)
        continue()
      endif()
      # The line number, for editors that jump to "file:line:".
      file(READ "${file}" text)
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      if(target IN_LIST ${owner}_USES)
        set(where "a layer above it")
      else()
        set(where "a layer beside it")
      endif()
      list(JOIN ${owner}_FOLDERS " " ownerFolders)
      list(JOIN ${target}_USES " " usable)
      string(APPEND faults
        "${shown}:${number}: error: #include ${quoted} is a header of ${owner} "
        "(${ownerFolders}), ${where}.\n"
        "  ${target} may include only its own headers and those of the libraries it links "
        "in ${${target}_DEFINED}: ${usable}\n")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(NOTICE "${faults}")
  message(FATAL_ERROR "${count} include(s) break the dependency rule of DESIGN.md "
                      "(platform <- core + Toolbox <- kit <- measure + library <- app): "
                      "a file may include only the layers its target links.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
