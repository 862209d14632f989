// Small fixtures shared by the map tests.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "map/mesh.h"
#include "map/osm.h"
#include "platform/files.h"
#include "support/temp_dir.h"

// Builds open square rings, one assembled map and a byte comparison for the map tests. A ring
// leaves out the closing corner: (0, 0, 2) gives 0,0 2,0 2,2 0,2.
inline std::vector<V2> square_ring(f32 x, f32 y, f32 s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

// A map with something in every layer.
inline Osm_Map sample_map() {
    Osm_Assemble_Input in;
    in.building_rings = {square_ring(10, 10, 8), square_ring(40, 10, 12), {{70, 10}, {90, 10}, {90, 20}, {80, 20}, {80, 30}, {70, 30}}};
    // Entry i of the ids and classes belongs to ring i, so these lists must grow together.
    in.building_ids = {101, 102, 103};
    in.building_classes = {{120, 3, 1}, {0, 0, 0}, {65, 14, 13}};
    in.roads = {{{0, 0}, {100, 0}, {100, 50}}, {{0, 40}, {60, 40}}};
    in.road_widths = {8, 4};
    in.road_bridges = {0, 1};
    in.road_ids = {7, 8};
    in.water_areas = {square_ring(20, 60, 30), square_ring(30, 70, 5)};
    in.water_area_ids = {9, 0};
    // The second area, 5 m wide from 30,70, lies inside the first and is its hole.
    in.water_area_holes = {0, 1};
    in.water_lines = {{{0, 90}, {50, 95}, {120, 90}}};
    in.water_line_widths = {14};
    in.water_line_kinds = {0};
    in.greens = {square_ring(60, 60, 20)};
    in.green_kinds = {1};
    in.green_ids = {55};
    in.base_lon = 13.25;
    in.base_lat = 53.55;
    in.mx = 66240.0;
    in.my = 111320.0;
    in.place_types = {"bank", "pharmacy"};
    in.places = {{{12, 12}, 0, 0}, {{45, 15}, 1, 1}, {{75, 25}, 0, 1}};
    Osm_Map m = osm_assemble(in);
    // Set on the finished map, after assembly.
    m.sealed.push_back({{1, 2}, {3, 4}});
    m.no_civ.push_back({{50, 50}, 15});
    return m;
}

template <typename T>
inline bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Equal NaN bits match here, unlike with ==; the empty test keeps a null data() out of memcmp.
    return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
