# Data the build makes with its own tools: the demo city's map file, built from
# the OpenStreetMap extract in maps/src/ into the game folder.
find_package(EXPAT REQUIRED)
find_package(BZip2 REQUIRED)
# map_build reads OpenStreetMap files (XML, bzip2, PBF) through libosmium.
target_link_libraries(map_build PRIVATE EXPAT::EXPAT BZip2::BZip2 ZLIB::ZLIB Threads::Threads)

set(BM_DEMO_MAP_SRC ${CMAKE_SOURCE_DIR}/maps/src/neubrandenburg-center-5km.osm.bz2)
set(BM_DEMO_MAP ${BM_GAME_DIR}/maps/neubrandenburg.map)
add_custom_command(OUTPUT ${BM_DEMO_MAP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BM_GAME_DIR}/maps
  COMMAND $<TARGET_FILE:map_build> ${BM_DEMO_MAP_SRC} ${BM_DEMO_MAP} 13.2225,53.5348,13.2981,53.5801
  DEPENDS map_build ${BM_DEMO_MAP_SRC}
  COMMENT "Building the demo city map neubrandenburg.map"
  VERBATIM)
add_custom_target(demo_maps ALL DEPENDS ${BM_DEMO_MAP})
