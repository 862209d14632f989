// geo_bake's tiles in the making and its reader of the place query's
// elements (an Overpass answer's JSON text, as map_build's file reader makes
// it): roads with their class, way id, street name and bridge or tunnel
// stretch, and the address postcodes with their towns. The text may be
// anything: what does not read as an element of the expected shape is
// skipped, and an answer without elements is refused.
// Entry points: Baker, bake_elements, micro, road_class_of.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base.h"
#include "map/geotiles.h"

namespace geo_bake {

// Microdegrees of a point in degrees.
Geo_Point micro(f64 lon, f64 lat);
// The tile format's road class of a highway value; 0 for none of them.
u8 road_class_of(const std::string& highway);

// The tiles of a bake, each feature in the tile of its first point.
struct Baker {
    std::map<std::pair<i32, i32>, Btl_Tile> tiles;
    std::map<std::pair<i32, i32>, std::map<std::string, u32>> street_numbers;  // per tile
    std::map<std::pair<i32, i32>, std::map<std::string, u16>> type_numbers;

    Btl_Tile& tile_of(Geo_Point p, std::pair<i32, i32>* key);
    void add(Geo_Layer layer, Btl_Ring ring);
    // The tile's number of a street name (from 1), added when new.
    u32 street_number(std::pair<i32, i32> key, const std::string& name);
};

// What the elements hold beside the roads.
struct Elements_Read {
    std::map<std::string, std::vector<Geo_Point>> postcodes;      // postcode -> its addresses
    std::map<std::string, std::map<std::string, int>> cities;     // postcode -> addr:city counts
    i64 roads = 0;
};

// Adds the answer's roads to the baker and gathers its postcodes. False when
// the text is no JSON object with elements.
bool bake_elements(std::string_view answer, Baker* bk, Elements_Read* out);

}  // namespace geo_bake
