// Walls: the barriers laid along safe-zone edges and standalone wall lines.
// In the grid they are cells of kind Cell_Wall; each unbroken run along one
// edge is a Barricade with its own health per cell.
//
// Entry points: barricade_line_cells (4-connected line walk), barricade_add
// (lay walls along the zone segments), barricade_activate, barricade_map_add,
// barricade_emit_stretch, barricade_id_at, barricade_id_near,
// barricade_cell_on_bridge, barricades_free_all, barricade_full_hp.
#pragma once
#include <span>
#include <vector>
#include "world/buildings.h"

// Multiple of full health per fortify level 1..7.
constexpr f32 LEVEL_MULT[7] = {1, 3, 6, 12, 24, 48, 96};

// Full health of one cell of a wall of `level` (below 2 counts as 1, above 7 as 7).
f32 barricade_full_hp(f32 wall_hp, i64 level);

// Appends the cells of the 4-connected walk from a to b; with all false,
// cells of kind building or wall are left out. `out` is emptied first.
void barricade_line_cells(const Buildings* b, V2 a, V2 c, std::vector<i64>* out, bool all);

// Lays a wall along every segment where none stands; returns cells laid.
// The zone code passes the segments of every zone (zone_wall_segments).
i64 barricade_add(Buildings* b, std::span<const Wall_Seg> segs, f32 wall_hp);

// Appends one wall and activates it when build_left is not above 0.
i64 barricade_place(Buildings* b, Barricade w);
void barricade_activate(Buildings* b, i64 id);
void barricade_map_add(Buildings* b, i64 id);
// Appends to `out` a wall made of cells [from, to) of `src`.
void barricade_emit_stretch(const Buildings* b, std::vector<Barricade>* out, const Barricade& src, i64 from,
                            i64 to);

struct Bar_Lookup {
    i64 id;
    bool found;
};
Bar_Lookup barricade_id_at(const Buildings* b, V2 p);
// Id of the wall owning the nearest wall cell whose centre lies within 4 m of p; -1 if none.
i64 barricade_id_near(const Buildings* b, V2 p);
// The cell holds a wall laid over water (its recorded ground is water); a
// wall across a bridge deck stands on open ground and answers false.
bool barricade_cell_on_bridge(const Buildings* b, i64 cell);

// Battle start and fortify changes: every wall's full_hp from its level and
// every cell back to it.
void barricades_full_reset(Buildings* b, f32 wall_hp);

// Drops every wall and the gate and safe-cell state that depends on walls.
void barricades_free_all(Buildings* b);
