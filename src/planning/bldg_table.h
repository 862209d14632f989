// The building table's bucket index: 64 m squares over the world, each
// listing the buildings whose bounds touch it, and the stand groups (the
// buildings that share one stand point). Built by every install and by the
// procedural city once the table's bounds are filled.
// Entry points: bldg_table_index, bldg_table_cells.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Bldg_Table;

constexpr f32 BLDG_TABLE_BUCKET = 64;

// Builds the index of install_world.table for a world of this size (metres).
void bldg_table_index(V2 world_size);
// The same on a given table.
void bldg_table_index_on(Bldg_Table* t, V2 world_size);

struct Bucket_Range {
    i64 x0, y0, x1, y1;  // inclusive
};
// The buckets covering the box lo..hi; the table must have an index (cols > 0).
Bucket_Range bldg_table_cells(const Bldg_Table& t, V2 lo, V2 hi);
