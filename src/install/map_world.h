// Between the map record and the world: the map-finishing passes of the world
// code (src/world/map_finish.h, bridges.h, sealing.h, water_pockets.h) applied
// to an Osm_Map. The world never reads the map record, so this is where the
// map's layers become the world's shape views and where the world's findings
// (bridge flags, dropped piers, water pockets, sealed rectangles) are written
// back into the map.
//
// Entry points:
//   map_shapes_from       an Osm_Map's layers as a Map_Shapes view (with its store)
//   buildings_install     the install's grid passes on the world record (or a scratch one)
//   map_bridges           settle the map's bridges (flags, jet bridges, piers dropped)
//   map_seal_pockets      rebuild the map's sealed rectangles (and report bridge cuts)
//   map_finish            the whole finishing pass: the map builder runs it on
//                         every map it makes, the place load on the map it
//                         fetched (and caches it finished, map_finish_stamp)
//
// The install's order on the world record, after buildings_install (or a copy
// of a baked grid): buildings_outline_mark, buildings_water_depth_map (then
// water_level_map for drawing), blank_ground_mark (stages that play the whole
// map), buildings_land_cells over the play area, the play-area pass (cells
// outside become building cells), and buildings_seal_grid with
// [map_editor] seal_erode_cells when the play area has 3 points or more.
#pragma once
#include <string>
#include <vector>
#include "core/par.h"
#include "map/osm.h"
#include "world/map_finish.h"
#include "world/sealing.h"

// The converted records a Map_Shapes view points into; keep it alive (and the
// map unchanged) while the view is used.
struct Map_Shapes_Store {
    std::vector<Shape_Ref> buildings, areas, lines, roads;
    std::vector<Rect> rects;
    Map_Shapes view;
};
void map_shapes_from(const Osm_Map& m, Map_Shapes_Store* out);

void buildings_install(Buildings* b, const Osm_Map& m, const Par_Runner& pool, Water_Stats* stats = nullptr);

struct Map_Bridge_Counts {
    i64 auto_count = 0;  // roads the detection flagged
    i64 unflagged = 0;   // jet bridges unflagged
    i64 dropped = 0;     // support buildings dropped from the map
};
Map_Bridge_Counts map_bridges(Osm_Map* m, bool auto_bridge, f32 max_span);

// With cuts given, also lists where a bridge chain with two landings is cut by sealing.
Seal_Result map_seal_pockets(Osm_Map* m, i64 erode, std::vector<V2>* cuts);

struct Map_Finish_Settings {  // copied from Config when the job is made
    bool auto_bridge = true;
    f32 auto_bridge_max_span = 50.0f;
    i64 seal_erode_cells = 0;
};
struct Config;
// The [map_editor] keys the finish reads.
Map_Finish_Settings map_finish_settings(const Config& c);
// Raised whenever a finishing pass comes to make another map of the same
// input, so that maps cached finished by an older build are finished again.
constexpr i32 MAP_FINISH_VERSION = 1;
// Names a finishing: the version and the settings ("finish 1 bridges 1 span
// 50 erode 0"); a place cached under another name is finished again.
std::string map_finish_stamp(const Map_Finish_Settings& s);
struct Map_Finish_Report {
    Map_Bridge_Counts bridges;
    i64 water_pockets = 0;     // rectangles added as water areas
    Seal_Result seal;          // of the final sealing
    std::vector<V2> cuts;      // where bridges are cut
};
Map_Finish_Report map_finish(Osm_Map* m, const Map_Finish_Settings& s, const Par_Runner& pool);
