// The building tables' build half: every install and the procedural city fill
// install_world.table from the buildings' outline rings and areas, and lay a
// bucket index of 64 m squares over the world (each listing the buildings
// whose bounds touch it) with the stand groups (the buildings that share one
// stand point). Runs on the install's worker; the lookups over the tables are
// planning's (planning/bldg_table.h).
// Entry points: bldg_table_build, bldg_table_index, bldg_table_index_on,
// bldg_table_cells, building_info_reset, bldg_table_free.
#pragma once
#include <span>

#include "core/base.h"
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

// Empties the building info and the class tables (with the picks) ahead of a
// new install or city; may run in the install's job. What hangs on them in
// planning (ability counts, Budget sites) follows in building_classes_finish.
void building_info_reset();
// At exit: the tables' storage freed.
void bldg_table_free();
