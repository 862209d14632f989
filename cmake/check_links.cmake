# Link check: no object of the library refers to a symbol that only a higher
# floor defines (the floors: cmake/floors.cmake). The include check cannot see
# a declaration written by hand, an extern table or a name the linker finds
# anyway; the objects' symbols show every reference there is.
#
# Each object's floor is its source's: objects are named <target>.dir/<source>.o,
# so .../brindlemark_core.dir/src/zones/gate.cpp.o is of src/zones. An object's
# undefined reference runs up a floor when every object that defines the symbol
# sits above the referring one. A symbol nothing here defines (the C++ library,
# SDL) is not ours to judge.
#
# cmake -DOBJECTS=<file: one object a line> [-DNM=nm] [-DCXXFILT=c++filt]
#       [-DWORK=<scratch folder>] -P check_links.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/floors.cmake)

if(NOT NM)
  set(NM nm)
endif()
get_filename_component(objects_dir ${OBJECTS} DIRECTORY)
if(NOT WORK)
  set(WORK ${objects_dir})
endif()
file(STRINGS ${OBJECTS} listed)
set(objects "")
foreach(o ${listed})
  if(o MATCHES "\\.o$")  # not a precompiled header
    cmake_path(NORMAL_PATH o)
    list(APPEND objects ${o})
  endif()
endforeach()

# floor_<object>, source_<object>: its floor and source (src/... without .o).
set(unplaced "")
foreach(o ${objects})
  if(NOT o MATCHES "\\.dir/(src/(.+))\\.o$")
    string(APPEND unplaced "  ${o}\n")
    continue()
  endif()
  set(source_${o} ${CMAKE_MATCH_1})
  set(rel ${CMAKE_MATCH_2})
  if(rel MATCHES "^([^/]+)/")
    if(NOT DEFINED floor_of_${CMAKE_MATCH_1})
      string(APPEND unplaced "  ${o} (src/${CMAKE_MATCH_1}/ is on no floor: give it one in cmake/floors.cmake)\n")
      continue()
    endif()
    set(floor_${o} ${floor_of_${CMAKE_MATCH_1}})
  else()
    set(floor_${o} ${floor_top})
  endif()
endforeach()
if(unplaced)
  message(FATAL_ERROR "Objects the link check cannot place on a floor:\n${unplaced}")
endif()

execute_process(COMMAND ${NM} -A -g ${objects} OUTPUT_FILE ${WORK}/symbols.txt
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed: ${err}")
endif()
# Lines: "<object>:<value> <type> <symbol>"; the value is blank for an
# undefined symbol. Types U, w and v are references; the others definitions.
file(STRINGS ${WORK}/symbols.txt lines)

# low_<symbol>: the lowest floor that defines it; at_<symbol>: an object there.
foreach(line ${lines})
  if(line MATCHES "^(.+):[ ]*[0-9a-fA-F]+ [A-TV-Za-uxyz] (.+)$")
    set(o ${CMAKE_MATCH_1})
    set(s ${CMAKE_MATCH_2})
    if(NOT DEFINED low_${s} OR floor_${o} LESS low_${s})
      set(low_${s} ${floor_${o}})
      set(at_${s} ${source_${o}})
    endif()
  endif()
endforeach()

set(found "")
foreach(line ${lines})
  if(line MATCHES "^(.+):[ ]+[Uwv] (.+)$")
    set(o ${CMAKE_MATCH_1})
    set(s ${CMAKE_MATCH_2})
    if(DEFINED low_${s} AND low_${s} GREATER floor_${o})
      list(APPEND found "${source_${o}}|${floor_${o}}|${s}|${low_${s}}|${at_${s}}")
    endif()
  endif()
endforeach()

if(found)
  # The symbols demangled for the report, in one run of the demangler.
  set(names "")
  foreach(f ${found})
    string(REPLACE "|" ";" p "${f}")
    list(GET p 2 s)
    list(APPEND names ${s})
  endforeach()
  set(plain "")
  if(CXXFILT)
    execute_process(COMMAND ${CXXFILT} ${names} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      string(REPLACE ";" "," out "${out}")
      string(REPLACE "\n" ";" plain "${out}")
    endif()
  endif()
  set(report "")
  list(LENGTH found n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET found ${i} f)
    string(REPLACE "|" ";" p "${f}")
    list(GET p 0 src)
    list(GET p 1 floor)
    list(GET p 2 s)
    list(GET p 3 up)
    list(GET p 4 def)
    list(LENGTH plain np)
    if(i LESS np)
      list(GET plain ${i} s)
    endif()
    string(APPEND report "  ${src} (floor ${floor}) refers to ${s}, defined on floor ${up} (${def}) and none lower\n")
  endforeach()
  message(FATAL_ERROR "References that run up the floors (${n}):\n${report}")
endif()
