# The floors of src/, bottom first: a folder includes and calls its own floor
# (siblings on one floor use each other freely) and the floors beneath it, never
# one above. A new folder under src/ gets a line here. Files directly in src/
# (the program entry) sit on top. Read by the include check (check_layers.cmake)
# and the link check (check_links.cmake).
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
set(floor_11 hud input menus tips globe devtools editor)          # the screens
set(floor_12 shell)                                               # the shell and the frame loop

# floor_of_<folder>; below_<n>: the folders on floor n and beneath it;
# floor_top: the highest floor.
set(floor_top 0)
set(_below "")
foreach(_n RANGE 1 99)
  if(NOT DEFINED floor_${_n})
    break()
  endif()
  foreach(_folder ${floor_${_n}})
    if(DEFINED floor_of_${_folder})
      message(FATAL_ERROR "src/${_folder} is on two floors (${floor_of_${_folder}} and ${_n})")
    endif()
    set(floor_of_${_folder} ${_n})
  endforeach()
  list(APPEND _below ${floor_${_n}})
  set(below_${_n} ${_below})
  set(floor_top ${_n})
endforeach()

# floors_homeless: a line for each folder of <src>/src that has no floor.
function(floors_homeless src out)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${src}/src ${src}/src/*)
  set(lines "")
  foreach(d ${dirs})
    if(IS_DIRECTORY ${src}/src/${d} AND NOT d MATCHES "^\\." AND NOT DEFINED floor_of_${d})
      string(APPEND lines "  src/${d}/ is on no floor: give it one in the table of cmake/floors.cmake\n")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
