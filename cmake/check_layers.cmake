# Layering check: every folder of src/ sits on a floor, and a file may include
# its own floor (siblings on one floor include each other freely) and the floors
# beneath it, never one above. src/main.cpp, directly in src/, may include
# anything. Run as a build step (cmake -DSRC=<repo> -DSTAMP=<file> -P ...);
# fails the build naming each include that runs the wrong way, and each folder
# of src/ that has no floor. Every form counts: "sim/units.h", <sim/units.h>
# and "../sim/units.h" all reach src/sim/, since src/ is on the include path;
# an include is judged by the file it reaches.
cmake_minimum_required(VERSION 3.25)

# The floors, bottom first. A new folder under src/ gets a line here.
set(floor_1  core)                                                # base types
set(floor_2  platform steam)                                      # the platform and the Steam layer
set(floor_3  config lang)                                         # configuration and language
set(floor_4  map world)                                           # map data and the world
set(floor_5  sim)                                                 # the simulation tick
set(floor_6  render text audio)                                   # graphics, text and sound
set(floor_7  install)                                             # a map made a world
set(floor_8  state)                                               # records many subsystems read
set(floor_9  zones planning abilities campaign coop mods online)  # rules: what the game decides
set(floor_10 draw)                                                # drawing the world
set(floor_11 hud input menus tips globe devtools editor)  # the screens
set(floor_12 shell)                                               # the shell and the frame loop

# floor_of_<folder>, and below_<n>: the folders on floor n and beneath it.
set(top 0)
set(below "")
foreach(n RANGE 1 99)
  if(NOT DEFINED floor_${n})
    break()
  endif()
  foreach(folder ${floor_${n}})
    if(DEFINED floor_of_${folder})
      message(FATAL_ERROR "src/${folder} is on two floors (${floor_of_${folder}} and ${n})")
    endif()
    set(floor_of_${folder} ${n})
  endforeach()
  list(APPEND below ${floor_${n}})
  set(below_${n} ${below})
  set(top ${n})
endforeach()

file(GLOB src_dirs LIST_DIRECTORIES true RELATIVE ${SRC}/src ${SRC}/src/*)
set(homeless "")
set(checked "")
foreach(d ${src_dirs})
  if(NOT IS_DIRECTORY ${SRC}/src/${d} OR d MATCHES "^\\.")
    continue()
  endif()
  if(NOT DEFINED floor_of_${d})
    string(APPEND homeless "  src/${d}/ is on no floor: give it one in the table at the top of cmake/check_layers.cmake\n")
  else()
    list(APPEND checked ${d})
  endif()
endforeach()

set(errors "")
foreach(layer ${checked})
  set(floor ${floor_of_${layer}})
  file(GLOB_RECURSE files ${SRC}/src/${layer}/*.h ${SRC}/src/${layer}/*.hpp ${SRC}/src/${layer}/*.cpp
       ${SRC}/src/${layer}/*.inc)
  foreach(f ${files})
    get_filename_component(dir ${f} DIRECTORY)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2" parts "${line}")
      list(GET parts 0 delim)
      list(GET parts 1 path)
      # The file the compiler reaches: a quoted name is looked for beside the
      # including file first (always so for ./ and ../), then under src/.
      set(target "${SRC}/src/${path}")
      if(delim STREQUAL "\"")
        if(path MATCHES "^\\.\\.?/" OR EXISTS "${dir}/${path}")
          set(target "${dir}/${path}")
        endif()
      endif()
      cmake_path(NORMAL_PATH target)
      file(RELATIVE_PATH rel ${SRC}/src ${target})
      if(NOT rel MATCHES "^([^/.][^/]*)/")
        continue()  # outside src/, or a file of src/ itself (a standard header such as <map>)
      endif()
      set(folder ${CMAKE_MATCH_1})
      # A folder with no floor is reported above; a name that is no folder of
      # ours (<sys/stat.h>, <nlohmann/json.hpp>) is a system or library header.
      if(DEFINED floor_of_${folder} AND floor_of_${folder} GREATER floor)
        file(RELATIVE_PATH relf ${SRC} ${f})
        string(STRIP "${line}" line)
        string(REPLACE ";" " " may "${below_${floor}}")
        string(APPEND errors "  ${relf}: ${line} (src/${layer} may include only: ${may})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(homeless OR errors)
  set(report "")
  if(homeless)
    string(APPEND report "Folders of src/ with no floor:\n${homeless}")
  endif()
  if(errors)
    string(APPEND report "Includes that run up the floors:\n${errors}")
  endif()
  message(FATAL_ERROR "${report}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
