// The railgun: a Turret aimed along a cone that fires piercing line rounds.
// It only takes zombies it can see along an unblocked line; its round leaves
// the building where the line crosses the outline and flies on through every
// zombie within the line's width until it strikes a building or leaves the map.
// Entry points: rail_pick_line, rail_pick_cell, line_hits_collect, railgun_fire.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Grid;
struct Params;
struct Gun_Stats;

struct Rail_Line {
    f32 exit;  // where the ray leaves the blocking cells it starts in (0 on open ground)
    f32 stop;  // where it next enters a blocking cell or leaves the grid, at most the maximum
};
// Walks the 2 m obstacle grid from the origin along a unit direction.
Rail_Line rail_pick_line(V2 origin, V2 dir, f32 max_dist);
// The railgun's target: nearest (or farthest) living zombie within range and
// the cone (c below -1 turns it off) that a clear line reaches; -1 when none.
i64 rail_pick_cell(const Grid& g, V2 pos, f32 range, bool far_first, V2 facing, f32 c);
// Fills Units.line_hits with the living zombies on the strip of half-width w
// along m + d*t, 0 <= t <= len, sorted by t then row.
void line_hits_collect(const Grid& g, V2 m, V2 d, f32 len, f32 w);
// The cone cosine of a railgun cone of `degrees` (-2: all round).
f32 rail_cone_cos(f32 degrees);
// Targeting and fire of one railgun row whose effective stats are known.
void railgun_fire(i64 row, const Gun_Stats& s, bool far_first, const Params* params);
