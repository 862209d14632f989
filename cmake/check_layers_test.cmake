# Proves the layering check (check_layers.cmake) holds every floor: plants an
# include up across each boundary between neighbouring floors, in each include
# form, and expects the check to fail naming it; plants allowed includes
# (siblings on one floor, lower floors, a standard header, a file beside) and
# expects it to pass; plants a folder with no floor and expects it named.
# The scratch tree holds src/'s folders but only the planted files, so the
# test judges the check, not the includes of the day.
# Usage: cmake -DSRC=<repo> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(GLOB src_dirs LIST_DIRECTORIES true RELATIVE ${SRC}/src ${SRC}/src/*)
foreach(d ${src_dirs})
  if(IS_DIRECTORY ${SRC}/src/${d})
    file(MAKE_DIRECTORY ${WORK}/src/${d})
  endif()
endforeach()
# A header beside sim's files, in a subfolder named like a screen folder: a
# quoted include finds it before src/hud/; an angle-bracket one never does.
file(WRITE ${WORK}/src/sim/hud/zz_beside.h "")
set(check ${SRC}/cmake/check_layers.cmake)

# Each case: the planted file, then its include line. The upward cases cross
# each boundary in turn, bottom first; the last passes over a header of the
# same name beside the including file.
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
  "sim/zz_planted.h|#include <hud/zz_beside.h>")
set(allowed
  "zones/zz_planted.cpp|#include \"planning/building_classes.h\""
  "hud/zz_planted.cpp|#include <menus/confirm.h>"
  "world/zz_planted.cpp|#include \"../map/curl.h\""
  "state/zz_planted.cpp|#include \"../install/install.h\""
  "draw/zz_planted.cpp|#include <zones/safezone.h>"
  "shell/zz_planted.cpp|#include \"hud/bar_tiles.h\""
  "core/zz_planted.cpp|#include <map>"
  "sim/zz_planted.cpp|#include \"hud/zz_beside.h\"")

set(failures "")
foreach(kind upward allowed)
  foreach(case IN LISTS ${kind})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 rel)
    list(GET parts 1 line)
    file(WRITE ${WORK}/src/${rel} "${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK} -P ${check}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE ${WORK}/src/${rel})
    if(kind STREQUAL "upward" AND (rc EQUAL 0 OR NOT out MATCHES "src/${rel}:"))
      string(APPEND failures "  not caught: src/${rel}: ${line}\n")
    elseif(kind STREQUAL "allowed" AND NOT rc EQUAL 0)
      string(APPEND failures "  refused: src/${rel}: ${line}\n${out}\n")
    endif()
  endforeach()
endforeach()

file(WRITE ${WORK}/src/zz_newfolder/a.cpp "#include \"core/base.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK} -P ${check}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "src/zz_newfolder")
  string(APPEND failures "  not caught: src/zz_newfolder/ is on no floor\n")
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "The layering check is wrong:\n${failures}")
endif()
