// Meshes and map assembly: road_expand turns a road centre line into a band of
// triangles with rounded joints and ends, ear_clip triangulates a polygon ring
// (footprints, water, greens, zone fills ...), Road_Hash finds the road point
// near a position, and osm_assemble turns raw shapes in metres into a whole
// Osm_Map with its meshes and each building's door point.
//
// Entry points: road_expand, ear_clip, tri_clip_rect / tris_clip_rect,
// road_hash_build / road_hash_nearest, osm_assemble.
#pragma once
#include <span>
#include <unordered_map>
#include <vector>

#include "map/osm.h"

// Appends the triangles of one polyline of the given full width.
void road_expand(std::vector<V2>* mesh, std::span<const V2> points, f32 width);
// The rounded joint at a (the current segment's start) between directions p and u.
void road_fan(std::vector<V2>* mesh, V2 a, V2 p, V2 u, f32 h);
// Appends n - 2 triangles for an open ring of n >= 3 points, keeping its orientation.
void ear_clip(std::span<const V2> points, std::vector<V2>* out);
// Appends the part of triangle t inside the box as a fan of triangles, keeping
// its orientation; returns the vertices appended (0 when none of it is inside).
i64 tri_clip_rect(const V2 t[3], Rect box, std::vector<V2>* out);
// Clips a triangle list to the box in place; colors (one per vertex, when
// given) follow, each piece taking its triangle's first colour.
void tris_clip_rect(std::vector<V2>* tris, Rect box, std::vector<u32>* colors = nullptr);

struct Road_Cell_Key {
    i64 x, y;
    bool operator==(const Road_Cell_Key&) const = default;
};
struct Road_Cell_Hash {
    size_t operator()(const Road_Cell_Key& k) const {
        return (size_t)(k.x * 0x9E3779B97F4A7C15ull ^ (u64)k.y * 0xC2B2AE3D27D4EB4Full);
    }
};
struct Road_Hash {
    std::unordered_map<Road_Cell_Key, std::vector<V2>, Road_Cell_Hash> cells;  // 40 m cells
    bool empty = true;  // no point at all was added
};
constexpr f32 ROAD_HASH_CELL = 40.0f;

Road_Cell_Key road_hash_cell(V2 p);
Road_Hash road_hash_build(std::span<const std::vector<V2>> roads);
// The nearest point of the first ring of cells round q that holds any; q when none within 16 rings.
V2 road_hash_nearest(const Road_Hash& hash, V2 q);
void road_hash_destroy(Road_Hash* hash);

// Twice the signed area of a closed ring.
f64 ring_area2(std::span<const V2> ring);

// Height, roof and kind of a building: the bytes 60-63 of Osm_Building.
struct Building_Class {
    u16 height_dm;
    u8 roof;
    u8 kind;
};

// Raw shapes in one frame in metres; each layer's lists are indexed alike.
struct Osm_Assemble_Input {
    std::vector<std::vector<V2>> building_rings;
    std::vector<u64> building_ids;
    std::vector<Building_Class> building_classes;  // may be shorter: missing buildings get zero
    std::vector<std::vector<V2>> roads;
    std::vector<f32> road_widths;
    std::vector<u8> road_bridges;
    std::vector<u64> road_ids;
    std::vector<std::vector<V2>> water_areas;
    std::vector<u64> water_area_ids;
    std::vector<u8> water_area_holes;
    std::vector<std::vector<V2>> water_lines;
    std::vector<f32> water_line_widths;
    std::vector<i32> water_line_kinds;  // Water_Kind
    std::vector<u64> water_line_ids;
    std::vector<std::vector<V2>> greens;
    std::vector<i32> green_kinds;       // Green_Kind
    std::vector<u64> green_ids;
    f64 base_lon = 0, base_lat = 0;     // geographic position of the input frame's (0,0)
    f64 mx = 0, my = 0;
    std::vector<Osm_Place> places;
    std::vector<std::string> place_types;
    bool has_frame = false;             // frame, when set, fixes the map's bounds
    Rect frame = {};
};

Osm_Map osm_assemble(const Osm_Assemble_Input& in);
// Door point of one footprint: 3 m in front of the edge whose middle is nearest the road point.
V2 building_door(std::span<const V2> ring, V2 bbox_min, V2 bbox_max, const Road_Hash& hash);
