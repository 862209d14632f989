// A small walled safe zone for the civilian-side tests: a 100 x 100 m world
// (50 x 50 cells of 2 m) with a wall along row 20 (y 40..42), a 20 m gate in
// it centred on (41, 41), and the zone above the wall (rows 21..49). Optional:
// an inner wall along column 30 (x 60..62) with a gate centred on (61, 69)
// splitting the zone, and a breach of the part east of it.
#pragma once
#include "world/buildings.h"
#include "world/gates.h"

struct Zone_Layout {
    bool zone = true;         // lay the safe cells
    bool inner_wall = false;  // the inner wall and its gate
    bool breach_east = false; // the part east of the inner wall is breached
    bool breach_all = false;  // the whole zone is breached
    f32 lure_radius = 150;
};

inline void zone_cell(Buildings* b, i64 x, i64 y, u8 kind) { b->cells[(size_t)(y * b->cols + x)] = kind; }

inline void zone_gate(Buildings* b, V2 spot, V2 dir, V2 inward, i64 x0, i64 y0, i64 x1, i64 y1) {
    for (i64 y = y0; y <= y1; y++)
        for (i64 x = x0; x <= x1; x++) b->gates[y * b->cols + x] = false;
    i64 cx = (i64)(spot.x * b->inv_cell), cy = (i64)(spot.y * b->inv_cell);
    b->gate_list.push_back(Gate{spot, dir, inward, cy * b->cols + cx});
}

inline void zone_world_lay(Buildings* b, const Zone_Layout& z) {
    buildings_free(b);
    buildings_grid_alloc(b, {100, 100});
    for (i64 x = 0; x < b->cols; x++) zone_cell(b, x, 20, Cell_Wall);
    zone_gate(b, {41, 41}, {1, 0}, {0, 1}, 16, 20, 24, 20);
    if (z.inner_wall) {
        for (i64 y = 21; y < b->rows; y++) zone_cell(b, 30, y, Cell_Wall);
        zone_gate(b, {61, 69}, {0, 1}, {0, 0}, 30, 30, 30, 38);
    }
    if (z.zone) {
        Safe_Cells& s = b->safe;
        s.x0 = 0, s.y0 = 21, s.w = 50, s.h = 29;
        size_t words = (size_t)((s.w * s.h + 63) / 64);
        s.inside.assign(words, 0);
        s.calm.assign(words, 0);
        for (i64 y = 0; y < s.h; y++) {
            for (i64 x = 0; x < s.w; x++) {
                i64 bit = y * s.w + x;
                bit_set(s.inside, bit);
                bool breached = z.breach_all || (z.breach_east && x > 30);
                if (!breached) bit_set(s.calm, bit);
            }
        }
        s.gen += 1;
    }
    gates_lure_build(b, z.lure_radius, 10.0f);
    b->gate_gen += 1;
}
