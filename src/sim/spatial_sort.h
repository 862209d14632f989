// Spatial sort: twice a second the unit table is reordered by 32 m cell (stable
// within a cell) so that neighbours lie near each other in memory, and in the
// same pass corpse rows move out of the table into the corpse store. The order
// may be computed ahead (sort_radix, at the end of a resolve half-step) and
// applied by the next prepare (units_sort_spatial).
// Entry points: sort_radix, sort_counting, units_sort_spatial, sort_grid_size.
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

enum class Kind : u8;
enum class Zombie_Type : u8;

struct Unit_Scratch {
    // One array per unit column, the target of the sort's copy.
#define U(type, name, hash) std::vector<type> name;
#include "sim/unit_columns.inc"
    std::vector<u32> perm;        // entry k: the unit that goes to place k
    std::vector<i64> starts;      // counting sort: first place per cell
    std::vector<u32> ways;        // counting sort: four counters per cell (rows by place mod 4)
    std::vector<u32> keys, keys2; // radix sort: cell keys (ping-pong)
    std::vector<u32> idx, idx2;   // radix sort: unit indices travelling with the keys
    std::vector<u32> counts;      // radix sort: digit counts per chunk
    std::vector<i64> chunk_live;  // per 2048 places: live units, then their first output place
    i64 corpse_base = 0;
    bool order_ready = false;     // perm is valid for the table described below
    i64 order_count = 0;
    i64 order_removed = 0;
    i64 order_cols = 0, order_rows = 0;
};

constexpr f32 SORT_CELL = 32.0f;

// Sort grid size over a world: cols = max(1, floor(w / 32) + 1), rows likewise.
void sort_grid_size(V2 world, i64* cols, i64* rows);
// Computes units.sort_scratch.perm for the current table; moves nothing.
void sort_radix(V2 world);
// The single-threaded counting sort behind sort_radix (also its reference).
void sort_counting(V2 world);
// Applies an order (the precomputed one when still valid) and compacts corpses.
void units_sort_spatial(V2 world);
