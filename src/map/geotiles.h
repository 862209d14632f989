// Map tiles of the baked geodata: Web Mercator zoom 13, a 512-byte index per
// block of 64 x 64 tiles telling which tiles exist, and a gzip'd "BTL1" file
// per tile holding buildings, roads (with bridge and left-out stretches),
// water areas and lines, greens, street names and places as rings of
// microdegree steps. geo_fetch_tiles reads every tile of a box through the
// store into a Geo_Accum, from which the custom-map build and the EXPAND MAP
// fragments make map geometry. Also here: the tile of a point, cos_deg, the
// road splitter, the line clipper, and the tile writer the bake uses.
//
// Every count in a tile is bounded by the bytes left before anything is
// allocated; a malformed tile fails whole with nothing half-added to its layer.
//
// Entry points: geo_fetch_tiles, btl_decode, btl_encode, lonlat_to_tile,
// tile_index_has, cos_deg, split_road, road_point_at, geo_clip_line.
#pragma once
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "map/geodata.h"

constexpr int GEO_ZOOM = 13;
constexpr i32 GEO_TILES = 8192;          // tiles per side at zoom 13
constexpr i32 GEO_INDEX_BLOCK = 64;      // tiles per side of one index
constexpr size_t GEO_INDEX_BYTES = 512;
constexpr size_t GEO_TILE_MAX_BYTES = (size_t)32 << 20;  // one tile inflated
constexpr i64 GEO_BOX_MAX_TILES = 4096;  // a box wider than this is refused

enum Geo_Layer : u8 { GEO_BUILDINGS, GEO_ROADS, GEO_WATER_AREAS, GEO_WATER_LINES, GEO_GREENS, GEO_LAYERS };

struct Geo_Point {
    i32 lon, lat;  // microdegrees
};

struct Geo_Feature {
    i64 first;       // first point in the pool
    i64 count;
    u8 attr;         // road class, hole flag, waterway class or green kind; 0 for buildings
    u8 bridge;       // roads
    u16 height_dm;   // buildings; 0 = unknown
    u8 roof;         // buildings: Roof_Shape
    u8 kind;         // buildings: Building_Kind
    u64 road_id;     // 0 = none
    i32 street;      // street-name index; -1 = none
    u32 zero;
};

struct Geo_Street_Point {
    i32 lat, lon, street, zero;
};

struct Geo_Place {
    i32 lon, lat;
    u32 type;  // into place_types
};

struct Geo_Accum {
    std::vector<Geo_Point> points;
    std::vector<Geo_Feature> layers[GEO_LAYERS];
    std::vector<std::string> streets;
    std::unordered_map<std::string, i32> street_index;
    std::unordered_set<u64> road_ids;
    std::unordered_set<u32> tile_keys;
    std::vector<Geo_Street_Point> street_points;
    std::vector<Geo_Place> places;
    std::vector<std::string> place_types;
    std::unordered_map<std::string, u32> place_type_index;
};

// Read by the frame while a job fills it.
struct Geo_Progress {
    std::atomic<i32> step{0};  // the job's step
    std::atomic<i32> done{0};  // tiles read
    std::atomic<i32> total{0};
};

struct Geo_Stretch {
    u8 kind;  // 1 bridge, 2 left out, 0 nothing
    f32 start, end;  // fractions of the road's length
};

// Tile column and row of a point (clamped to the grid).
void lonlat_to_tile(f64 lon, f64 lat, i32* x, i32* y);
// Whether a tile index lists tile (x, y); an index under 512 bytes lists none.
bool tile_index_has(std::string_view index, i32 x, i32 y);
// Cosine of degrees by its own series, the same on every machine.
f64 cos_deg(f64 degrees);

// Decodes one inflated tile into the accumulator. False for a bad header or a
// malformed section (the accumulator then keeps whole features only).
bool btl_decode(std::string_view tile, Geo_Accum* acc, bool street_points);
// Reads every tile of the box (degrees). Ok with *tiles the number listed (at
// least 1), Not_Found when no index covers the box, Failed otherwise.
Fetch_Status geo_fetch_tiles(const Geo_Source& src, Geo_Progress* progress, Geo_Accum* acc, f64 min_lon,
                             f64 min_lat, f64 max_lon, f64 max_lat, bool street_points, i32* tiles);
void geo_accum_free(Geo_Accum* acc);
// Whether a feature has at least min_points points, all inside the accumulator,
// and its bounds meet the box (edges in millionths of a degree).
bool geo_feature_meets_box(const Geo_Accum& acc, const Geo_Feature& f, i64 min_points, i64 west, i64 east, i64 south,
                           i64 north);

// Adds a road ring (already in the pool at first, count) split at its stretches.
void split_road(Geo_Accum* acc, i64 first, i64 count, u8 road_class, std::span<const Geo_Stretch> stretches, u64 id,
                i32 street);
// The point at distance s along pool points [first, first + count) with
// cumulative lengths d (d[0] = 0).
Geo_Point road_point_at(const Geo_Point* pts, const f64* d, i64 count, f64 s);
// Appends the parts of a line inside the rectangle: the whole line as a view
// when it lies inside, else the clipped runs, owned and viewed.
void geo_clip_line(std::span<const V2> line, V2 min, V2 max, std::vector<std::span<const V2>>* views,
                   std::vector<std::vector<V2>>* owned);

// The content of one tile, for the bake and the tests: rings as absolute
// microdegree points, encoded as steps from the origin.
struct Btl_Ring {
    std::vector<Geo_Point> pts;
    u8 attr = 0;  // road class, hole flag, waterway class, green kind
    u64 road_id = 0;
    u32 street = 0;  // street-name number, from 1; 0 none
    std::vector<Geo_Stretch> stretches;
    u8 kind = 0, roof = 0;
    u16 height_dm = 0;
};
struct Btl_Place {
    Geo_Point at;
    u16 type;  // into place_types
};
struct Btl_Tile {
    u32 x = 0, y = 0;
    Geo_Point origin = {0, 0};
    std::vector<Btl_Ring> layers[GEO_LAYERS];
    std::vector<std::string> streets;
    std::vector<std::string> place_types;
    std::vector<Btl_Place> places;
};
std::string btl_encode(const Btl_Tile& tile);
