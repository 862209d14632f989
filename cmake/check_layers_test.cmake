# Proves the layering check (check_layers.cmake) catches each include form:
# plants an upward include in a copy of src/ and expects the check to fail
# naming it; plants allowed forms and expects it to pass.
# Usage: cmake -DSRC=<repo> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(COPY ${SRC}/src DESTINATION ${WORK})
set(check ${SRC}/cmake/check_layers.cmake)

# Each case: the planted file, then its include line.
set(upward
  "world/zz_planted.cpp|#include \"sim/units.h\""
  "world/zz_planted.cpp|#include \"../sim/units.h\""
  "world/zz_planted.h|#include <sim/units.h>"
  "sim/zz_planted.cpp|  #  include \"./../render/gfx.h\""
  "platform/zz_planted.cpp|#include \"coop/link.h\""
  "render/zz_planted.h|#include \"shell/camera_view.h\""
  "render/zz_planted.cpp|#include <planning/building_classes.h>"
  "text/zz_planted.cpp|#include \"../draw/overlay.h\"")
set(allowed
  "world/zz_planted.cpp|#include \"../core/base.h\""
  "world/zz_planted.cpp|#include <core/base.h>"
  "world/zz_planted.cpp|#include \"buildings.h\""
  "world/zz_planted.cpp|#include <map>"
  "sim/zz_planted.cpp|#include \"../world/buildings.h\""
  "text/zz_planted.cpp|#include <render/gfx.h>")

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
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "The layering check is wrong:\n${failures}")
endif()
