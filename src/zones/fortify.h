// Fortify levels: the level rule of a zone edge, the fortify money of the
// walls, the step up and down of a zone's levels and the passing of levels
// on to the walls that stand on the edges.
//
// Entry points: zone_lv_fit, zone_edge_level, fortify_cell_price,
// fortify_zones_cost, fortify_step_price, fortify_zone_step,
// fortify_refund_level, zone_walls_relevel, wall_edge_level.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Safe_Zone;

// The highest fortify level in play: walls.max_level kept to 1..7.
i64 fortify_top_level();
// Makes zone z's level list exactly as long as its corners (missing entries 1).
void zone_lv_fit(i64 z);
// The level edge i of the record plays at: its stored level (0 read as 1, no
// entry 1) capped at the top level.
i64 zone_edge_level(const Safe_Zone& z, size_t i);
// The record's lowest and highest playing level (edge 0 only for a wall line).
i64 zone_low_level(const Safe_Zone& z);
i64 zone_top_level(const Safe_Zone& z);
// Price of one grid cell of wall at a level.
f32 fortify_cell_price(i64 level);
// The fortify money of every wall of the zones not marked in skip, cells
// outside the clip polygon (when it has three or more points) left out.
f32 fortify_zones_cost(std::span<const Safe_Zone> zones, std::span<const bool> skip, std::span<const V2> clip = {});
// The board's fortify money change of setting zone z to `level` (up, >= 0)
// or of taking it below `level` (down, <= 0).
f32 fortify_step_price(i64 z, i64 level, bool up);
// Raises zone z's lowest walls one level, with the price and top checks and
// their messages placed at `at`; true when it did.
bool fortify_zone_raise(i64 z, V2 at);
// The selected zone's walls one level up (a selected unit instead steps its
// stacking level); true when it did.
bool fortify_zone_step();
// Steps zone z's top walls down one level with a refund; true when it did.
bool fortify_refund_level(i64 z);
// Every wall on a zone edge takes its edge's level (full health while planning).
void zone_walls_relevel();
// The level of the zone edges that hold the wall a-b (1 when none does).
i64 wall_edge_level(V2 a, V2 b, std::span<const Safe_Zone> zones);
i64 wall_edge_level(V2 a, V2 b);
