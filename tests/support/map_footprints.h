// A map world's building footprints for tests: each rectangle becomes its
// building's outline in the installed world's table, with a stand point and
// a small triangle of the flat building mesh that names it.
#pragma once
#include <span>

#include "core/vec2.h"
#include "install/install.h"

inline void map_footprints_add(std::span<const Rect> rects) {
    Install_World& w = install_world;
    Bldg_Table& t = w.table;
    for (const Rect& r : rects) {
        t.fp_start.push_back((i32)t.fp_verts.size());
        t.fp_count.push_back(4);
        for (V2 p : {r.min, V2{r.max.x, r.min.y}, r.max, V2{r.min.x, r.max.y}}) t.fp_verts.push_back(p);
        t.box_min.push_back(r.min);
        t.box_max.push_back(r.max);
        t.stand.push_back((r.min + r.max) * 0.5f);
        for (int v = 0; v < 3; ++v) {
            w.building_tris.push_back({r.min.x + (f32)v, (f32)v});
            w.bldg_vert_index.push_back((i64)w.bldg_vert_index.size() / 3);
        }
    }
}
