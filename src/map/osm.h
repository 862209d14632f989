// The map record and the map file. Every playable map (fetched from
// OpenStreetMap, built from geodata, drawn in the builder, shipped with the
// game) is one Osm_Map in memory and one ".map" file on disk.
//
// Entry points:
//   cache_write / cache_read      the version-13 writer, the reader of versions 2-13
//   map_validate                  the consistency check every loaded or assembled map passes
//   map_header_read, map_file_info, list_maps   cheap peeks for listings
//   osm_save_map, osm_sanitize    saving under a file-safe stem
//   osm_map_destroy               releases a record (safe on a zeroed one)
//   map_hash_bytes                the file hash that recognises unchanged stock maps
//
// Geometry is in metres in a local plane: x east, y north, (0,0) the map's
// south-west corner. The file is little-endian; every record below is stored
// byte for byte as it lies in memory, so a section is one block copy.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"


enum Roof_Shape : u8 {
    ROOF_UNKNOWN, ROOF_FLAT, ROOF_SKILLION, ROOF_GABLED, ROOF_HALF_HIPPED, ROOF_HIPPED,
    ROOF_PYRAMIDAL, ROOF_GAMBREL, ROOF_MANSARD, ROOF_SALTBOX, ROOF_SAWTOOTH, ROOF_DOME,
    ROOF_ONION, ROOF_ROUND, ROOF_SPHERICAL,
    ROOF_COUNT
};

enum class Building_Kind : u8 {
    Unknown, Residential, Commercial, Industrial, Education, Medical, Religious, Civic,
    Transportation, Entertainment, Agricultural, Military, Service, Outbuilding,
    Count
};

enum class Water_Kind : i32 { Waterway = 0, Coastline = 1 };
enum class Green_Kind : i32 { Grass = 0, Forest = 1 };

enum Map_Source : i32 { MAP_SOURCE_OSM = 0, MAP_SOURCE_GEODATA = 1, MAP_SOURCE_NONE = 2 };

struct Osm_Building {
    i64 first;       // first footprint point in building_points
    i64 count;       // footprint points (open ring: closing point not repeated)
    i64 tri_first;   // first vertex in building_tris (rebuilt on load)
    i64 tri_count;   // vertices in building_tris (rebuilt on load)
    V2 door;        // 3 m outside the footprint edge facing the nearest road
    V2 bbox_min;
    V2 bbox_max;
    f32 area;        // footprint area, m²
    u16 height_dm;   // tenths of a metre; 0 = unknown
    u8 roof;         // Roof_Shape
    u8 kind;         // Building_Kind
    u64 id;          // source feature id; 0 = none
};
static_assert(sizeof(Osm_Building) == 72);
static_assert(offsetof(Osm_Building, door) == 32 && offsetof(Osm_Building, area) == 56);
static_assert(offsetof(Osm_Building, height_dm) == 60 && offsetof(Osm_Building, id) == 64);

// One shape of a layer: a range of the layer's own point pool plus 16 bytes
// whose meaning depends on the layer.
struct Osm_Shape {
    i64 first;
    i64 count;
    union {
        struct { f32 width; i32 bridge; u64 id; } road;           // full width in metres
        struct { u64 id; i32 hole; i32 zero; } water_area;        // hole: an island ring
        struct { f32 width; i32 kind; u64 id; } water_line;       // kind: Water_Kind
        struct { i32 kind; i32 zero; u64 id; } green;             // kind: Green_Kind
    };
};
static_assert(sizeof(Osm_Shape) == 32);

struct Circle {
    V2 centre;
    f32 radius;
};
static_assert(sizeof(Circle) == 12);

struct Osm_Place {
    V2 pos;
    u32 type_index;  // into Osm_Map::place_types
    u8 flagged;      // 0/1
};

struct Osm_Map {
    f32 size[2] = {0, 0};  // width and height in metres
    f64 origin_lon = 0, origin_lat = 0;  // geographic position of local (0,0)
    f64 mx = 0, my = 0;    // metres per degree of longitude and of latitude
    i32 source = 0;        // Map_Source
    std::vector<V2> building_points;
    std::vector<Osm_Building> buildings;
    std::vector<V2> building_tris;  // derived: 3 vertices per triangle
    std::vector<V2> road_points;
    std::vector<Osm_Shape> roads;
    std::vector<V2> road_mesh;      // derived: 3 vertices per triangle
    std::vector<V2> water_area_points;
    std::vector<Osm_Shape> water_areas;
    std::vector<V2> water_line_points;
    std::vector<Osm_Shape> water_lines;
    std::vector<V2> green_points;
    std::vector<Osm_Shape> greens;
    std::vector<Rect> sealed;        // ground sealed off as unreachable
    std::vector<Circle> no_civ;      // no civilians placed inside
    std::vector<std::string> place_types;
    std::vector<Osm_Place> places;
};

struct Map_File_Info {
    std::string name;  // base name without ".map"
    std::string path;
    f32 size[2] = {0, 0};
    i64 buildings = 0;
    i32 source = 0;
    bool ok = false;   // the header could be read
};

struct Map_Header {
    f32 size[2] = {0, 0};
    i64 buildings = 0;
    i32 source = 0;
    bool ok = false;
};

struct Map_Read_Result {
    bool ok = false;
    u64 hash = 0;       // file hash (when asked for), set even when the read fails
    std::string error;  // why a read failed, for the console
};

struct Map_Save_Result {
    bool ok = false;
    std::string stem;   // the sanitised stem the file was saved under
    std::string path;   // "<folder>/<stem>.map": the one path to load it from
};

constexpr u32 MAP_FILE_VERSION = 13;
constexpr u32 MAP_HASH_SEED = 0x51414d31u;  // the hash of every stock map is taken with this seed
constexpr f32 MAP_COORD_LIMIT = 1000000.0f;
// Points one shape may have. A footprint comes from one OpenStreetMap way,
// which holds at most 2,000 nodes; rings joined from several ways (lakes,
// woods) and lines may be longer. With the shapes' ranges disjoint, these
// caps bound the work of rebuilding the meshes by the file's own size.
constexpr i64 MAP_BUILDING_POINTS_MAX = 2000;
constexpr i64 MAP_SHAPE_POINTS_MAX = 100000;

u64 map_hash_bytes(const void* data, size_t len, u32 seed = MAP_HASH_SEED);

// The version-13 image of a map (derived meshes left out).
std::string map_file_image(const Osm_Map& map);
bool cache_write(const std::string& path, const Osm_Map& map);
// Reads and checks a map file. On failure *map is zeroed and the result's error says why.
Map_Read_Result cache_read(const std::string& path, bool want_hash, Osm_Map* map);
// The same from bytes already in memory.
Map_Read_Result cache_read_bytes(std::string_view bytes, bool want_hash, Osm_Map* map);
// The size rule of every map: both sides finite, 0 to 100,000 m, and at most
// 2.5e9 m² (2,500 km²) in all.
bool map_size_ok(f64 width, f64 height);
// Consistency check; empties shapes of 2 or fewer points. Beyond the ranges
// lying inside their pools, the ranges of one layer must not overlap and no
// shape may exceed its point cap. *error (when given) says what failed.
bool map_validate(Osm_Map* map, std::string* error = nullptr);
void osm_map_destroy(Osm_Map* map);

Map_Header map_header_read(const std::string& path);
Map_File_Info map_file_info(const std::string& path);
// The folder's regular ".map" files (any case; links left out), sorted by path.
std::vector<Map_File_Info> list_maps(const std::string& folder);

std::string osm_sanitize(std::string_view name);
Map_Save_Result osm_save_map(const std::string& folder, std::string_view name, const Osm_Map& map);

// Rebuilds road_mesh and building_tris (with each building's tri range) from the point lists.
void map_rebuild_meshes(Osm_Map* map);

