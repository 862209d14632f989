# Link check: no object of the library refers to a symbol that only a higher
# floor defines (the floors: cmake/floors.cmake). The include check cannot see
# a declaration written by hand, an extern table or a name the linker finds
# anyway; the objects' symbols show every reference there is.
#
# Each object's floor is its source's: objects are named <target>.dir/<source>.o,
# so .../brindlemark_core.dir/src/zones/gate.cpp.o is of src/zones. An object's
# undefined reference runs up a floor when every object that defines the symbol
# sits above the referring one. A symbol nothing here defines (the C++ library,
# SDL) is not ours to judge. A strong definition wins over weak ones at link,
# so where a symbol has one, its floor is the strong one's, and a weak
# definition on a floor beneath it (whose own calls then run up) fails too.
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
# undefined symbol. Types U, w and v are references; W and V weak
# definitions; the others strong ones.
file(STRINGS ${WORK}/symbols.txt lines)

# strong_low_<symbol>, weak_low_<symbol>: the lowest floor with a strong
# (weak) definition of it; strong_at_, weak_at_: an object there. mixed: the
# symbols defined both ways.
set(mixed "")
foreach(line ${lines})
  if(line MATCHES "^(.+):[ ]*[0-9a-fA-F]+ ([A-TV-Za-uxyz]) (.+)$")
    set(o ${CMAKE_MATCH_1})
    set(s ${CMAKE_MATCH_3})
    set(kind strong)
    set(other weak)
    if(CMAKE_MATCH_2 MATCHES "^[WV]$")
      set(kind weak)
      set(other strong)
    endif()
    if(DEFINED ${other}_low_${s} AND NOT DEFINED ${kind}_low_${s})
      list(APPEND mixed ${s})
    endif()
    if(NOT DEFINED ${kind}_low_${s} OR floor_${o} LESS ${kind}_low_${s})
      set(${kind}_low_${s} ${floor_${o}})
      set(${kind}_at_${s} ${source_${o}})
    endif()
  endif()
endforeach()

# low_<symbol>, at_<symbol>: where the link takes it from.
macro(linked s)
  if(DEFINED strong_low_${s})
    set(low_${s} ${strong_low_${s}})
    set(at_${s} ${strong_at_${s}})
  elseif(DEFINED weak_low_${s})
    set(low_${s} ${weak_low_${s}})
    set(at_${s} ${weak_at_${s}})
  endif()
endmacro()

set(found "")
foreach(line ${lines})
  if(line MATCHES "^(.+):[ ]+[Uwv] (.+)$")
    set(o ${CMAKE_MATCH_1})
    set(s ${CMAKE_MATCH_2})
    linked(${s})
    if(DEFINED low_${s} AND low_${s} GREATER floor_${o})
      set(beside "none lower")
      if(DEFINED weak_low_${s} AND weak_low_${s} LESS low_${s})
        set(beside "only a weak one lower, which loses at link")
      endif()
      list(APPEND found "${source_${o}}|${floor_${o}}|${s}|${low_${s}}|${at_${s}}|${beside}")
    endif()
  endif()
endforeach()

# A weak definition beneath the strong one: its object's own uses of the
# symbol, which nm shows as no reference, get the higher floor's.
foreach(s ${mixed})
  if(weak_low_${s} LESS strong_low_${s})
    list(APPEND found "${weak_at_${s}}|${weak_low_${s}}|${s}|${strong_low_${s}}|${strong_at_${s}}|its own weak one losing at link")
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
    list(GET p 5 beside)
    list(LENGTH plain np)
    if(i LESS np)
      list(GET plain ${i} s)
    endif()
    string(APPEND report "  ${src} (floor ${floor}) refers to ${s}, defined on floor ${up} (${def}) and ${beside}\n")
  endforeach()
  message(FATAL_ERROR "References that run up the floors (${n}):\n${report}")
endif()
