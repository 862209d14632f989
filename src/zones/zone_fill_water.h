// The zone tint leaves water bare, bridge decks included, in whole grid
// cells: per zone a summed-area table of bare cells over the zone's box
// (zone_water_build), and zone_fan, which halves a stripe piece along cell
// lines until each part lies on tinted cells only (fanned) or bare cells only
// (dropped).
//
// Entry points: Bare_Table, zone_cell_bare, zone_water_build, zone_fan.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "zones/fill_poly.h"

struct Buildings;

struct Bare_Table {
    i64 x0 = 0, y0 = 0;       // first column and row of the window
    i64 x1 = 0, y1 = 0;       // end column and row (one past the last)
    f32 cell = 2.0f;          // the grid's cell size
    std::vector<i32> counts;  // (x1-x0+1) x (y1-y0+1), row-major; row 0 and column 0 are 0
};

// Water, a bridge deck, or a wall standing on water.
bool zone_cell_bare(const Buildings* b, i64 cx, i64 cy);
// Fills the table for the zone's box; empty (every piece whole) without a
// grid or corners. Reuses the table's storage.
void zone_water_build(std::span<const V2> ring, const Buildings* b, Bare_Table* t);
// Bare cells in table columns a .. b-1 and rows c .. d-1 (relative to x0, y0).
i32 bare_count(const Bare_Table& t, i64 a, i64 b, i64 c, i64 d);
// Appends the piece less its bare cells as triangles to `out`, within the
// cell window cx0 .. cx1-1, cy0 .. cy1-1.
void zone_fan(const Fill_Poly& piece, const Bare_Table& t, i64 cx0, i64 cy0, i64 cx1, i64 cy1, std::vector<V2>* out);
