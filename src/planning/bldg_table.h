// The building info index: the per-building tables (install.h's Bldg_Table,
// indexed like the world's building rectangles), a bucket index of 64 m
// squares over the world, each listing the buildings whose bounds touch it,
// and the stand groups (the buildings that share one stand point). Built by
// every install and by the procedural city once the table's bounds are
// filled; the lookups run on the frame thread and bound every index.
// Entry points: bldg_table_build, bldg_table_index, bldg_table_cells, bldg_at_stand_point,
// bldg_parts, bldg_height_at, bldg_near_point, building_info_reset,
// bldg_table_free; a building's place types: bldg_first_type, bldg_type_set.
#pragma once
#include "core/base.h"
#include <span>
#include <string_view>

#include "core/par.h"
#include "core/vec2.h"

struct Bldg_Table;

constexpr f32 BLDG_TABLE_BUCKET = 64;

// Fills install_world.table from every building's outline ring and footprint
// area (a negative area stored as 0): the outlines, then bounds, stand points
// and play flags in chunks of 2048 buildings on the runner (the play ring may
// be empty: everything is in play), then the index.
void bldg_table_build(std::span<const std::span<const V2>> rings, std::span<const f32> areas,
                      std::span<const V2> play_ring, V2 world_size, Par_Runner pool);
// Builds the index of install_world.table for a world of this size (metres).
void bldg_table_index(V2 world_size);
// The same on a given table.
void bldg_table_index_on(Bldg_Table* t, V2 world_size);

struct Bucket_Range {
    i64 x0, y0, x1, y1;  // inclusive
};
// The buckets covering the box lo..hi; the table must have an index (cols > 0).
Bucket_Range bldg_table_cells(const Bldg_Table& t, V2 lo, V2 hi);

// The standing building whose stand point lies within 0.05 m of p, or -1.
i64 bldg_at_stand_point(V2 p);
// The members of the building's stand group (the building alone when it
// shares its point with none or the index is out of range), in bucket order,
// at most out.size(); returns the count (0 when out is empty). Callers pass 16.
i64 bldg_parts(i64 building, std::span<i64> out);
constexpr i64 BLDG_PARTS_MAX = 16;
// The roof height in metres at p: the tallest part of the group standing
// there, else the building under a building cell of the grid; 0 for none.
f32 bldg_height_at(V2 p);
// The building under p, else the one whose outline passes nearest within
// 3 m (ties to the lower index); -1 for none.
i64 bldg_near_point(V2 p);
// Empties the building info and the class tables (with the picks) ahead of a
// new install or city; may run in the install's job. What hangs on them in
// planning (ability counts, Budget sites) follows in building_classes_finish.
void building_info_reset();
// At exit: the tables' storage freed.
void bldg_table_free();
// The largest distance from c to a vertex of the building's outline; 0
// without vertices or for an index out of range.
f32 bldg_reach_from(i64 building, V2 c);
// The building index is valid for the table (0 <= b < its building count).
bool bldg_index_ok(i64 building);
// The first of the building's place types ("" for none or an index out of range).
std::string_view bldg_first_type(i64 building);
// The building's place types become that one type (pooled with the others,
// added when new), or none for an empty type. The classes follow at the next
// building_classes_fill.
void bldg_type_set(i64 building, std::string_view type);
