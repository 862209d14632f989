# Proves the include check (check_layers.cmake) holds every floor, both ways
# it learns what a file reaches.
# - On its own: plants an include up across each boundary between neighbouring
#   floors, and one of each form the compiler resolves for itself (through a
#   macro, a continued line, "./x/y.h" found on the include path, files named
#   .cc, .hh, .ipp), and expects the check to fail naming the planted file;
#   plants allowed includes (siblings on one floor, lower floors, a standard
#   header, a file beside) and expects it to pass; plants a folder with no floor;
#   plants the forms no one file shows (a header that is a link to a higher
#   floor's, a .def only a higher floor includes, an include a higher floor's
#   #define switches on) and expects each named, and their sound twins passed.
# - From a build: compiles a few planted files with ninja and expects exactly
#   the upward reaches its dependency record and the headers no unit of their
#   floor includes show.
# The scratch tree holds src/'s folders and empty headers of the names the
# cases include, so the test judges the check, not the includes of the day.
# Usage: cmake -DSRC=<repo> -DCXX=<compiler> [-DNINJA=<ninja>] -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${SRC}/cmake/check_layers.cmake)

function(fresh_tree)
  file(REMOVE_RECURSE ${WORK}/src)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${SRC}/src ${SRC}/src/*)
  foreach(d ${dirs})
    if(IS_DIRECTORY ${SRC}/src/${d})
      file(MAKE_DIRECTORY ${WORK}/src/${d})
    endif()
  endforeach()
  foreach(h steam/steam.h config/config.h map/curl.h sim/units.h audio/mixer.h install/install.h
            state/dev_state.h zones/safezone.h draw/overlay.h hud/bar_tiles.h shell/camera_view.h
            planning/building_classes.h menus/confirm.h world/zz_grid.hh state/camera_view.h
            hud/zz_beside.h sim/hud/zz_beside.h core/base.h)
    file(WRITE ${WORK}/src/${h} "")
  endforeach()
endfunction()

function(run_check out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK} -DCXX=${CXX} -DWORK=${WORK}/check ${ARGN} -P ${check}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}" PARENT_SCOPE)
endfunction()

# Each case: the planted file, then its text. The first upward cases cross
# each boundary in turn, bottom first; then one of each form; the last passes
# over a header of the same name beside the including file.
set(upward
  "core/zz_planted.cpp|#include \"steam/steam.h\""
  "platform/zz_planted.h|#include <config/config.h>"
  "lang/zz_planted.cpp|#include \"../map/curl.h\""
  "world/zz_planted.cpp|#include \"sim/units.h\""
  "sim/zz_planted.cpp|  #  include \"./../audio/mixer.h\""
  "text/zz_planted.h|#include <install/install.h>"
  "install/zz_planted.cpp|#include \"../state/dev_state.h\""
  "state/zz_planted.cpp|#include \"zones/safezone.h\""
  "online/zz_planted.h|#include <draw/overlay.h>"
  "draw/zz_planted.cpp|#include \"../hud/bar_tiles.h\""
  "editor/zz_planted.cpp|#include \"shell/camera_view.h\""
  "world/zz_planted.cpp|#define ZZ_HEADER \"sim/units.h\"\n#include ZZ_HEADER"
  "sim/zz_planted.cpp|#include \\\n  \"audio/mixer.h\""
  "sim/zz_planted.cpp|#include \"./hud/bar_tiles.h\""
  "state/zz_planted.cc|#include \"zones/safezone.h\""
  "config/zz_planted.hh|#include \"world/zz_grid.hh\""
  "render/zz_planted.ipp|#include <state/camera_view.h>"
  "sim/zz_planted.h|#include <hud/zz_beside.h>")
set(allowed
  "zones/zz_planted.cpp|#include \"planning/building_classes.h\""
  "hud/zz_planted.cpp|#include <menus/confirm.h>"
  "world/zz_planted.cpp|#include \"../map/curl.h\""
  "state/zz_planted.cpp|#include \"../install/install.h\""
  "draw/zz_planted.cpp|#include <zones/safezone.h>"
  "shell/zz_planted.cpp|#include \"hud/bar_tiles.h\""
  "core/zz_planted.cpp|#include <map>"
  "sim/zz_planted.cpp|#include \"hud/zz_beside.h\""
  "zz_planted.cpp|#include \"shell/camera_view.h\"")

# The cases of a kind are planted together, each in a file of its own name.
set(failures "")
fresh_tree()
foreach(kind upward allowed)
  set(planted "")
  set(i 0)
  foreach(case IN LISTS ${kind})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 rel)
    list(GET parts 1 text)
    math(EXPR i "${i} + 1")
    string(REGEX REPLACE "zz_planted" "zz_${kind}_${i}" rel "${rel}")
    file(WRITE ${WORK}/src/${rel} "${text}\n")
    list(APPEND planted "${rel}|${text}")
  endforeach()
  run_check(rc out)
  foreach(case IN LISTS planted)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 rel)
    list(GET parts 1 text)
    file(REMOVE ${WORK}/src/${rel})
    if(kind STREQUAL "upward" AND (rc EQUAL 0 OR NOT out MATCHES "src/${rel} \\(floor"))
      string(APPEND failures "  not caught: src/${rel}: ${text}\n")
    elseif(kind STREQUAL "allowed" AND out MATCHES "src/${rel} \\(floor")
      string(APPEND failures "  refused: src/${rel}: ${text}\n")
    endif()
  endforeach()
  if(kind STREQUAL "allowed" AND NOT rc EQUAL 0)
    string(APPEND failures "  the allowed includes fail the check:\n${out}\n")
  endif()
endforeach()

file(WRITE ${WORK}/src/zz_newfolder/a.cpp "#include \"core/base.h\"\n")
run_check(rc out)
if(rc EQUAL 0 OR NOT out MATCHES "src/zz_newfolder")
  string(APPEND failures "  not caught: src/zz_newfolder/ is on no floor\n")
endif()
file(REMOVE_RECURSE ${WORK}/src/zz_newfolder)

# Forms across files, each planted in a fresh tree with its sound twin: the
# first file is the one the check must name (or pass, for the twin), the
# others set it up. A link's text is its target.
set(across
  "up|sim/zz_link.h|link:../hud/bar_tiles.h|sim/zz_tick.cpp|#include \"sim/zz_link.h\""
  "ok|sim/zz_link.h|link:../world/zz_grid.hh|sim/zz_tick.cpp|#include \"sim/zz_link.h\""
  "up|sim/zz_table.def|#include \"hud/bar_tiles.h\"|hud/zz_panel.cpp|#include \"sim/zz_table.def\""
  "ok|sim/zz_table.def|#include \"world/zz_grid.hh\"|hud/zz_panel.cpp|#include \"sim/zz_table.def\""
  "up|sim/zz_cond.h|#ifdef ZZ_WITH_PANEL\n#include \"hud/bar_tiles.h\"\n#endif|hud/zz_panel.cpp|#define ZZ_WITH_PANEL\n#include \"sim/zz_cond.h\""
  "ok|sim/zz_cond.h|#if defined(ZZ_WITH_GRID) && ZZ_GRID_LEVEL > 1\n#include \"world/zz_grid.hh\"\n#endif|sim/zz_tick.cpp|#define ZZ_WITH_GRID\n#define ZZ_GRID_LEVEL 2\n#include \"sim/zz_cond.h\"")
foreach(case IN LISTS across)
  fresh_tree()
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 want)
  list(GET parts 1 rel)
  list(LENGTH parts n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 1 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET parts ${i} at)
    list(GET parts ${j} text)
    if(text MATCHES "^link:(.+)$")
      file(CREATE_LINK ${CMAKE_MATCH_1} ${WORK}/src/${at} SYMBOLIC)
    else()
      string(REPLACE "\\n" "\n" text "${text}")
      file(WRITE ${WORK}/src/${at} "${text}\n")
    endif()
  endforeach()
  run_check(rc out)
  if(want STREQUAL "up" AND (rc EQUAL 0 OR NOT out MATCHES "src/${rel} \\(floor"))
    string(APPEND failures "  not caught: ${case}\n${out}\n")
  elseif(want STREQUAL "ok" AND NOT rc EQUAL 0)
    string(APPEND failures "  refused: ${case}\n${out}\n")
  endif()
endforeach()

# From a build: ninja compiles four units; what they reach comes from its
# dependency record. A header of its floor reached upward through a .cpp is
# named with the .cpp; a header that only a higher floor includes, so no unit
# of its floor reaches it, is preprocessed alone and named itself.
if(NINJA)
  fresh_tree()
  file(WRITE ${WORK}/src/sim/zz_tick.h "#include \"audio/mixer.h\"\n")
  file(WRITE ${WORK}/src/sim/zz_tick.cpp "#include \"sim/zz_tick.h\"\n")
  file(WRITE ${WORK}/src/campaign/zz_macro.cpp "#define ZZ_DRAWN <draw/overlay.h>\n#include ZZ_DRAWN\n")
  file(WRITE ${WORK}/src/state/zz_low.h "#include \"zones/safezone.h\"\n")
  file(WRITE ${WORK}/src/hud/zz_screen.cpp "#include \"state/zz_low.h\"\n#include \"menus/confirm.h\"\n")
  file(WRITE ${WORK}/src/zones/zz_rule.cpp "#include \"planning/building_classes.h\"\n#include \"state/dev_state.h\"\n")
  set(units sim/zz_tick.cpp campaign/zz_macro.cpp hud/zz_screen.cpp zones/zz_rule.cpp)
  set(ninja_file "rule cxx\n  command = ${CXX} -std=c++20 -I${WORK}/src -MD -MF $out.d -c $in -o $out\n")
  string(APPEND ninja_file "  depfile = $out.d\n  deps = gcc\n")
  set(objects "")
  foreach(u ${units})
    string(APPEND ninja_file "build zz.dir/src/${u}.o: cxx ${WORK}/src/${u}\n")
    string(APPEND objects "zz.dir/src/${u}.o\n")
  endforeach()
  file(REMOVE_RECURSE ${WORK}/build)
  file(WRITE ${WORK}/build/build.ninja "${ninja_file}")
  file(WRITE ${WORK}/build/objects.txt "${objects}")
  execute_process(COMMAND ${NINJA} -C ${WORK}/build RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(APPEND failures "  the planted units did not build:\n${out}\n")
  else()
    run_check(rc out -DNINJA=${NINJA} -DBUILD=${WORK}/build -DOBJECTS=${WORK}/build/objects.txt)
    foreach(reach "sim/zz_tick.cpp \\(floor 5\\) reaches src/audio/mixer.h"
                  "campaign/zz_macro.cpp \\(floor 9\\) reaches src/draw/overlay.h"
                  "state/zz_low.h \\(floor 8\\) reaches src/zones/safezone.h")
      if(NOT out MATCHES "src/${reach}")
        string(APPEND failures "  not caught from the build: src/${reach}\n")
      endif()
    endforeach()
    string(REGEX MATCHALL "\\) reaches " named "${out}")
    list(LENGTH named n)
    if(NOT n EQUAL 3)
      string(APPEND failures "  from the build, ${n} reaches named where 3 run up:\n${out}\n")
    endif()
  endif()
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "The include check is wrong:\n${failures}")
endif()
