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
# What the dependency lists cannot show is held too:
# - a file reached by its real path: a header that is a symbolic link to a
#   higher floor's header reaches that floor;
# - a file of any name that a unit reaches (a .def a higher floor includes) is
#   judged alone like a header, when no unit of its floor reaches it;
# - an #include under a condition on a macro that a file of a higher floor
#   defines: it is taken only when a higher floor has switched it on, so no
#   unit of the lower floor shows it.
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
file(REAL_PATH ${SRC}/src root)

floors_homeless(${SRC} homeless)

# The floor of a path under src/ (empty when it is outside src/ or in a folder
# with no floor); files directly in src/ sit on top. A file reached is placed
# where its links lead; a file judged, where it stands (its folder's real path).
function(floor_of_path path resolve out_floor out_rel)
  if(resolve)
    file(REAL_PATH "${path}" path)
  else()
    cmake_path(GET path FILENAME name)
    cmake_path(GET path PARENT_PATH dir)
    file(REAL_PATH "${dir}" dir)
    set(path "${dir}/${name}")
  endif()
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

# floor_at_<path>, rel_at_<path>: floor_of_path's answer for a file reached
# (where its links lead); unit_floor_at_, unit_rel_at_: for a file judged
# (where it stands). Each worked out once a path.
macro(place_with path resolve prefix)
  if(NOT DEFINED ${prefix}floor_at_${path})
    floor_of_path(${path} ${resolve} _floor _rel)
    set(${prefix}floor_at_${path} "${_floor}")
    set(${prefix}rel_at_${path} "${_rel}")
  endif()
endmacro()
macro(place path)
  place_with(${path} TRUE "")
endmacro()
macro(place_unit path)
  place_with(${path} FALSE unit_)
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
macro(cover units_now)
  foreach(unit ${units_now})
    place_unit(${unit})
    set(covered_${root}/${unit_rel_at_${unit}} 1)
    foreach(dep ${reach_${unit}})
      place(${dep})
      if(floor_at_${dep} STREQUAL unit_floor_at_${unit})
        set(covered_${root}/${rel_at_${dep}} 1)
      endif()
    endforeach()
  endforeach()
endmacro()
cover("${units}")

# The files to judge alone: those of a C or C++ name no unit of their floor
# covers, then, round by round, any other file of a floored folder that the
# units judged so far reach and none covers.
set(alone "")
foreach(f ${code_files})
  if(NOT covered_${f})
    list(APPEND alone ${f})
    set(queued_${f} 1)
  endif()
endforeach()
macro(queue_reached units_now)
  foreach(unit ${units_now})
    foreach(dep ${reach_${unit}})
      if(IS_ABSOLUTE "${dep}")
        place(${dep})
        set(real ${root}/${rel_at_${dep}})
        if(floor_at_${dep} AND NOT covered_${real} AND NOT queued_${real})
          list(APPEND alone ${real})
          list(APPEND judged_other ${real})
          set(queued_${real} 1)
        endif()
      endif()
    endforeach()
  endforeach()
endmacro()
set(judged_other "")
queue_reached("${units}")

set(flags "")
if(alone)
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
endif()
# -MG: a header the flags do not find (a library's) is listed, not an error.
# Each file gets its own -x c++: given once in front, g++ 12 took a .ipp
# after the second file for a linker input and left it out.
while(alone)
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
  set(round "")
  foreach(rule ${rules})
    if(NOT rule MATCHES "^[^:]+: +([^ ]+)(.*)$")
      continue()
    endif()
    set(unit ${CMAKE_MATCH_1})
    string(REGEX REPLACE "[ \t]+" ";" deps "${CMAKE_MATCH_2}")
    list(APPEND units ${unit})
    list(APPEND round ${unit})
    set(reach_${unit} ${unit} ${deps})  # itself too: a link's real place
  endforeach()
  cover("${round}")
  set(alone "")
  queue_reached("${round}")
endwhile()

set(errors "")
foreach(unit ${units})
  place_unit(${unit})
  set(f ${unit_floor_at_${unit}})
  set(urel ${unit_rel_at_${unit}})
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

# Conditions: for each file, the macros its #include lines are conditional
# on (every enclosing #if, #ifdef, #ifndef and #elif), and for each macro the
# highest floor whose files #define it.
foreach(file ${code_files} ${judged_other})
  place_unit(${file})
  set(f ${unit_floor_at_${file}})
  if(NOT f)
    continue()
  endif()
  file(STRINGS ${file} directives REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|endif|include|define)([^A-Za-z0-9_]|$)")
  set(depth 0)
  set(on_${file} "")
  foreach(d ${directives})
    string(REGEX REPLACE "//.*$" "" d "${d}")
    if(d MATCHES "^[ \t]*#[ \t]*([a-z]+)(.*)$")
      set(word ${CMAKE_MATCH_1})
      set(rest "${CMAKE_MATCH_2}")
      if(word STREQUAL "define")
        if(rest MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
          set(m ${CMAKE_MATCH_1})
          if(NOT DEFINED defined_top_${m} OR f GREATER defined_top_${m})
            set(defined_top_${m} ${f})
            set(defined_in_${m} ${unit_rel_at_${file}})
          endif()
        endif()
      elseif(word MATCHES "^if" OR word STREQUAL "elif")
        if(word MATCHES "^if")
          math(EXPR depth "${depth} + 1")
          set(cond_${depth} "")
        endif()
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${rest}")
        list(REMOVE_ITEM names defined)
        list(APPEND cond_${depth} ${names})
      elseif(word STREQUAL "endif")
        if(depth GREATER 0)
          math(EXPR depth "${depth} - 1")
        endif()
      elseif(word STREQUAL "include" AND depth GREATER 0)
        foreach(k RANGE 1 ${depth})
          list(APPEND on_${file} ${cond_${k}})
        endforeach()
      endif()
    endif()
  endforeach()
endforeach()
foreach(file ${code_files} ${judged_other})
  if(NOT on_${file})
    continue()
  endif()
  set(f ${unit_floor_at_${file}})
  set(urel ${unit_rel_at_${file}})
  list(REMOVE_DUPLICATES on_${file})
  foreach(m ${on_${file}})
    if(DEFINED defined_top_${m} AND defined_top_${m} GREATER f)
      list(APPEND errors "  src/${urel} (floor ${f}) includes on a condition on ${m}, which src/${defined_in_${m}} (floor ${defined_top_${m}}) defines: a higher floor switches what it reaches")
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
