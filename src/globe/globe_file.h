// The globe's geometry: maps/world.globe, read once per run into globe_data
// (land triangles with their bounding caps, coast lines, one-degree detail
// tiles, and the 15-degree grid made while loading). Readers test `loaded`
// before using any list; the drawing fills a tile's tile_cache range and sets
// its `converted` flag the first time the tile is seen.
// Entry points: globe_data, globe_ensure_loaded, globe_parse, globe_data_free,
// globe_unit_vector.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec3.h"

struct Globe_Piece {
    i64 first = 0, end = 0;  // land_verts range (end exclusive), three a triangle
    V3 cap_axis = {0, 0, 1};
    f32 cap_radius = 0;      // radians: every vertex lies within it of the axis
};

struct Globe_Coast {
    i64 first = 0, count = 0;  // coast_points range
    i64 tile = -1;             // the tile whose lines replace it up close; -1 none
};

struct Globe_Span {
    i64 first = 0, count = 0;
};

struct Globe_Lon_Lat {
    f32 lon, lat;  // degrees
};

struct Globe_Tile {
    V3 corners[4];                       // (lon, lat), (lon+1, lat), (lon+1, lat+1), (lon, lat+1)
    i64 points_start = 0, points_end = 0;  // tile_points: triangle vertices, then line points
    i64 tris_start = 0, tris_end = 0;      // tile_points: three a triangle
    i64 lines_start = 0, lines_end = 0;    // tile_lines
    u64 converted = 0;                   // tile_cache holds points_start..points_end
};

struct Globe_Data {
    std::vector<Globe_Piece> land_pieces;
    std::vector<V3> land_verts;
    std::vector<Globe_Coast> coasts;
    std::vector<V3> coast_points;
    std::vector<Globe_Span> grid_lines;  // 11 latitude circles, then 24 meridians
    std::vector<V3> grid_points;
    std::vector<Globe_Tile> tiles;
    std::vector<Globe_Lon_Lat> tile_points;
    std::vector<V3> tile_cache;
    std::vector<Globe_Span> tile_lines;
    bool attempted = false;
    bool loaded = false;
};
extern Globe_Data globe_data;

// The largest globe file read; the shipped one is about 3 MB.
constexpr size_t GLOBE_FILE_MAX = (size_t)64 << 20;

// Loads maps/world.globe on the first call in the run; later calls do
// nothing (a missing or bad file is not tried again).
void globe_ensure_loaded();
// Fills globe_data from a globe file's bytes; false when they are unusable
// (the lists may then hold part of them). A point or triangle with a
// non-finite coordinate is left out.
bool globe_parse(std::string_view bytes);
// Frees and empties the lists; attempted and loaded stay as they are.
void globe_data_free();
// The unit vector of a point in degrees (z through the north pole).
V3 globe_unit_vector(f64 lon_deg, f64 lat_deg);
