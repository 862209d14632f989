# Include check: no file of src/ reaches a header of a floor above its own
# (the floors: cmake/floors.cmake). It judges what the compiler opened, not
# what the #include lines say, so an include through a macro, a continued line,
# "./x/y.h" found on the include path and any file name count alike.
#
# What each file reaches comes from the compiler's dependency lists:
# - every translation unit of the library from the build's own record
#   (ninja -t deps), when NINJA, BUILD and OBJECTS are given;
# - every other file of src/ with a C or C++ name that no translation unit
#   on its own floor reaches (a header only higher floors include, a stray
#   .cc, a fragment) from the preprocessor, run on that file alone (CXX -E -M).
# A unit reaching a higher floor's file fails the check, named with both files.
# Since every step down keeps to the floor or below, a unit's whole closure may
# hold only files of its floor and beneath.
#
# cmake -DSRC=<repo> -DCXX=<compiler> [-DFLAGS=<file: one flag a line>]
#       [-DNINJA=<ninja> -DBUILD=<build folder> -DOBJECTS=<file: one object a line>]
#       [-DWORK=<scratch folder>] -P check_layers.cmake
# Fails naming each file that reaches above its floor and each folder of src/
# with no floor.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/floors.cmake)

if(NOT WORK)
  set(WORK ${SRC}/build/check_layers)
endif()
file(MAKE_DIRECTORY ${WORK})
set(root ${SRC}/src)

floors_homeless(${SRC} homeless)

# The floor of a path under src/ (empty when it is outside src/ or in a folder
# with no floor); files directly in src/ sit on top.
function(floor_of_path path out_floor out_rel)
  cmake_path(NORMAL_PATH path)
  cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
  set(floor "")
  set(rel "")
  if(inside)
    file(RELATIVE_PATH rel ${root} ${path})
    if(rel MATCHES "^([^/]+)/")
      if(DEFINED floor_of_${CMAKE_MATCH_1})
        set(floor ${floor_of_${CMAKE_MATCH_1}})
      endif()
    else()
      set(floor ${floor_top})
    endif()
  endif()
  set(${out_floor} "${floor}" PARENT_SCOPE)
  set(${out_rel} "${rel}" PARENT_SCOPE)
endfunction()

# floor_at_<path>, rel_at_<path>: floor_of_path's answer, worked out once a path.
macro(place path)
  if(NOT DEFINED floor_at_${path})
    floor_of_path(${path} _floor _rel)
    set(floor_at_${path} "${_floor}")
    set(rel_at_${path} "${_rel}")
  endif()
endmacro()

# Every file of a floored folder that a compiler would read.
set(code_files "")
foreach(n RANGE 1 ${floor_top})
  foreach(folder ${floor_${n}})
    file(GLOB_RECURSE found ${root}/${folder}/*)
    foreach(f ${found})
      if(f MATCHES "\\.(c|cc|cpp|cxx|c\\+\\+|h|hh|hpp|hxx|h\\+\\+|inc|inl|ipp|tpp|tcc)$")
        list(APPEND code_files ${f})
      endif()
    endforeach()
  endforeach()
endforeach()

# units: the files judged; reach_<unit>: the files of src/ it reaches.
set(units "")

# The build's record of each translation unit (objects are named for their
# source: <target>.dir/<source path>.o).
if(NINJA AND BUILD AND OBJECTS)
  file(STRINGS ${OBJECTS} listed)
  set(objects "")
  foreach(o ${listed})
    if(NOT o MATCHES "\\.o$")
      continue()  # a precompiled header
    endif()
    cmake_path(NORMAL_PATH o)
    if(IS_ABSOLUTE ${o})
      file(RELATIVE_PATH o ${BUILD} ${o})  # ninja names its targets from the build folder
    endif()
    list(APPEND objects ${o})
  endforeach()
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t deps ${objects}
    OUTPUT_FILE ${WORK}/deps.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ninja -t deps failed: ${err}")
  endif()
  file(STRINGS ${WORK}/deps.txt lines REGEX "^[^ ]|/src/")
  set(unit "")
  foreach(line ${lines})
    if(line MATCHES "^(.*)\\.dir/(.+)\\.o: #deps [0-9]+, deps mtime [0-9]+ \\(VALID\\)$")
      set(unit ${SRC}/${CMAKE_MATCH_2})
      list(APPEND units ${unit})
      set(reach_${unit} "")
    elseif(line MATCHES "^[^ ]")
      set(unit "")  # stale or missing: judged on its own below
    elseif(unit)
      string(STRIP "${line}" dep)
      list(APPEND reach_${unit} ${dep})
    endif()
  endforeach()
endif()

# A file is covered when a unit on its own floor reaches it: anything above
# that it reaches is then in that unit's closure too.
foreach(unit ${units})
  place(${unit})
  set(covered_${unit} 1)
  foreach(dep ${reach_${unit}})
    place(${dep})
    if(floor_at_${dep} STREQUAL floor_at_${unit})
      set(covered_${root}/${rel_at_${dep}} 1)
    endif()
  endforeach()
endforeach()

set(alone "")
foreach(f ${code_files})
  if(NOT covered_${f})
    list(APPEND alone ${f})
  endif()
endforeach()

if(alone)
  set(flags "")
  if(FLAGS)
    # The library's include folders go after the compiler's own: given as -I,
    # /usr/include would come before the C++ headers, whose #include_next of
    # the C headers then fails.
    file(STRINGS ${FLAGS} listed)
    list(REMOVE_DUPLICATES listed)
    foreach(flag ${listed})
      if(flag MATCHES "^-I(.+)$")
        list(APPEND flags -idirafter ${CMAKE_MATCH_1})
      elseif(flag MATCHES "^-D.")
        list(APPEND flags ${flag})
      endif()
    endforeach()
  endif()
  # -MG: a header the flags do not find (a library's) is listed, not an error.
  # Each file gets its own -x c++: given once in front, g++ 12 took a .ipp
  # after the second file for a linker input and left it out.
  set(inputs "")
  foreach(f ${alone})
    list(APPEND inputs -x c++ ${f})
  endforeach()
  execute_process(COMMAND ${CXX} -std=c++20 ${flags} -I${root} -E -M -MG ${inputs}
    WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The preprocessor failed on files of src/:\n${err}")
  endif()
  string(REPLACE "\\\n" " " out "${out}")
  string(REPLACE "\n" ";" rules "${out}")
  foreach(rule ${rules})
    if(NOT rule MATCHES "^[^:]+: +([^ ]+)(.*)$")
      continue()
    endif()
    set(unit ${CMAKE_MATCH_1})
    string(REGEX REPLACE "[ \t]+" ";" deps "${CMAKE_MATCH_2}")
    list(APPEND units ${unit})
    set(reach_${unit} ${deps})
  endforeach()
endif()

set(errors "")
foreach(unit ${units})
  place(${unit})
  set(f ${floor_at_${unit}})
  set(urel ${rel_at_${unit}})
  if(NOT f)
    continue()
  endif()
  foreach(dep ${reach_${unit}})
    if(NOT IS_ABSOLUTE "${dep}")
      continue()  # not found: a library's header, or a missing one the compile reports
    endif()
    place(${dep})
    set(g ${floor_at_${dep}})
    set(drel ${rel_at_${dep}})
    if(g AND g GREATER f)
      string(REGEX MATCH "^[^/]+" folder "${urel}")
      string(REPLACE ";" " " may "${below_${f}}")
      list(APPEND errors "  src/${urel} (floor ${f}) reaches src/${drel} (floor ${g}): src/${folder} may include only ${may}")
    endif()
  endforeach()
endforeach()

if(homeless OR errors)
  set(report "")
  if(homeless)
    string(APPEND report "Folders of src/ with no floor:\n${homeless}")
  endif()
  if(errors)
    list(REMOVE_DUPLICATES errors)
    list(SORT errors)
    list(JOIN errors "\n" lines)
    string(APPEND report "Includes that run up the floors:\n${lines}\n")
  endif()
  message(FATAL_ERROR "${report}")
endif()
