# Data the build makes with its own tools: the stock maps, built from the
# OpenStreetMap extracts in maps/src/ into the game folder, the bundled
# geodata, the map data licences and the sound effects.
find_package(EXPAT REQUIRED)
find_package(BZip2 REQUIRED)
# map_build reads OpenStreetMap files (XML, bzip2, PBF) through libosmium; the
# reader is a library of its own, which the tool and its fuzz target link.
add_library(map_build_osm STATIC ${CMAKE_SOURCE_DIR}/tools/map_build/osm_file.cpp)
target_include_directories(map_build_osm PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(map_build_osm PUBLIC brindlemark_core EXPAT::EXPAT BZip2::BZip2 ZLIB::ZLIB Threads::Threads)
target_compile_options(map_build_osm PRIVATE $<$<CONFIG:Debug>:-O0>)
if(BM_FUZZ OR BM_SANITIZE)
  # libosmium's PBF reader compares a blob's empty type name through strncmp
  # with a null pointer and a length of 0: harmless, but the sanitizer stops
  # on it. That check is off for this file only, so the fuzzer (and the test
  # build's run of its inputs) keeps looking at the rest of the reader.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tools/map_build/osm_file.cpp PROPERTIES
    COMPILE_OPTIONS -fno-sanitize=nonnull-attribute)
endif()
target_link_libraries(map_build PRIVATE map_build_osm)
target_link_libraries(geo_bake PRIVATE map_build_osm)

set(BM_DEMO_MAP_SRC ${CMAKE_SOURCE_DIR}/maps/src/neubrandenburg-center-5km.osm.bz2)
set(BM_DEMO_MAP ${BM_GAME_DIR}/maps/neubrandenburg.map)
# The same city as the place-map cache holds it for the region name
# "neubrandenburg" ([osm] cache_dir, the sanitised place name), finished, with
# the stamp that says so: loading that place needs no network and no finishing.
set(BM_DEMO_PLACE_MAP ${BM_GAME_DIR}/cache/neubrandenburg.map)
add_custom_command(OUTPUT ${BM_DEMO_MAP} ${BM_DEMO_PLACE_MAP} ${BM_DEMO_PLACE_MAP}.finish
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BM_GAME_DIR}/maps ${BM_GAME_DIR}/cache
  COMMAND $<TARGET_FILE:map_build> ${BM_DEMO_MAP_SRC} ${BM_DEMO_MAP} 13.2225,53.5348,13.2981,53.5801
          --place-cache ${BM_DEMO_PLACE_MAP}
  DEPENDS map_build ${BM_DEMO_MAP_SRC}
  COMMENT "Building the demo city map neubrandenburg.map (and its place-cache copy)"
  VERBATIM)

# The maps of the other stock campaigns, each from its whole extract in
# maps/src/ (its own bounds), as the stock map table's fingerprints know them.
set(BM_STOCK_MAPS "")
function(bm_stock_map stem source)
  set(out ${BM_GAME_DIR}/maps/${stem}.map)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BM_GAME_DIR}/maps
    COMMAND $<TARGET_FILE:map_build> ${CMAKE_SOURCE_DIR}/maps/src/${source} ${out} ${ARGN}
    DEPENDS map_build ${CMAKE_SOURCE_DIR}/maps/src/${source}
    COMMENT "Building the stock map ${stem}.map"
    VERBATIM)
  set(BM_STOCK_MAPS ${BM_STOCK_MAPS} ${out} PARENT_SCOPE)
endfunction()
bm_stock_map(neubrandenburg_region neubrandenburg-whole.osm.bz2)
bm_stock_map(liechtenstein liechtenstein-2013-08-03.osm.pbf)
add_custom_target(demo_maps ALL DEPENDS ${BM_DEMO_MAP} ${BM_DEMO_PLACE_MAP} ${BM_STOCK_MAPS})

# The bundled geodata: the same extract baked in the data server's layout
# into the game folder's geodata/, which [custom] data_url points at.
set(BM_GEODATA_STAMP ${BM_GAME_DIR}/geodata/manifest.json)
add_custom_command(OUTPUT ${BM_GEODATA_STAMP}
  COMMAND $<TARGET_FILE:geo_bake> ${BM_DEMO_MAP_SRC} ${BM_GAME_DIR}/geodata ${CMAKE_SOURCE_DIR}/maps/src/README.md
  DEPENDS geo_bake ${BM_DEMO_MAP_SRC} ${CMAKE_SOURCE_DIR}/maps/src/README.md
  COMMENT "Baking the bundled geodata from the demo city's extract"
  VERBATIM)
add_custom_target(demo_geodata ALL DEPENDS ${BM_GEODATA_STAMP})

# The data licences beside the maps (cmake/map_licences.cmake), from the npm
# package scripts/deps.sh installs; checked on every build, written on change.
set(BM_NPM_DIR ${CMAKE_SOURCE_DIR}/build/npm/node_modules CACHE PATH "node_modules of scripts/deps.sh's npm packages")
add_custom_target(map_licences ALL
  COMMAND ${CMAKE_COMMAND} -DNPM=${BM_NPM_DIR} -DDST=${BM_GAME_DIR}/maps -P ${CMAKE_SOURCE_DIR}/cmake/map_licences.cmake
  COMMENT "Writing the map data licences into the game folder"
  VERBATIM)
add_dependencies(brindlemark map_licences)

# The game's sound effects, synthesised by sound_synth into the game folder's
# sounds/ (our own sounds; none is recorded or shipped as a file in the repo).
set(BM_SOUNDS_STAMP ${CMAKE_BINARY_DIR}/sounds.stamp)
add_custom_command(OUTPUT ${BM_SOUNDS_STAMP}
  COMMAND $<TARGET_FILE:sound_synth> ${BM_GAME_DIR}/sounds
  COMMAND ${CMAKE_COMMAND} -E touch ${BM_SOUNDS_STAMP}
  DEPENDS sound_synth
  COMMENT "Synthesising the sound effects into the game folder"
  VERBATIM)
add_custom_target(game_sounds ALL DEPENDS ${BM_SOUNDS_STAMP})
add_dependencies(brindlemark game_sounds)
