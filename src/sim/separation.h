// Separation: crowded zombies keep about `zombie_spacing` metres apart. The
// move pass lists the zombies that are not far and counts them per 32 m gate
// cell; the prepare half-step bins those standing where at least 7 crowd into
// a wrapping grid of spacing-sized cells (sep_build); the resolve half-step
// rebuilds it when the table changed (sep_refresh) and pushes (sep_push). The
// cure asks the same grid who touches a cured zombie (sep_touching_catchable).
// Entry points: sep_prepare, sep_gate_clear, sep_list_chunk, sep_build,
// sep_refresh, sep_push (sep_push_range per job).
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Params;
struct Units;
struct Zombie_Lod;
struct Buildings;

struct Sep_Grid {
    f32 spacing = 0;                // separation distance c and cell edge
    f32 inv_cell = 0;
    i64 gate_cols = 0, gate_rows = 0;  // the 32 m gate grid
    std::vector<i32> gate_count;    // per gate cell: listed zombies in it
    i64 stretch = 0;                // entries per listing block
    std::vector<i32> zlist;         // listed zombie rows, in blocks of stretch
    std::vector<i32> zgate;         // per entry: its gate cell
    std::vector<V2> zpos;           // per entry: its position as listed (the build's, as no row moves between)
    std::vector<i32> zn;            // per block: entries listed
    i64 bcols = 0, brows = 0;       // bins across and down (powers of two), 8 x 8 cells each
    std::vector<i32> starts;        // per key (+1): first slot; the last entry is the total
    std::vector<f32> px, py;        // per slot: position at build time, x and y apart; 7 zeros follow each
    std::vector<i32> idx;           // per slot: the zombie's row
    bool active = false;            // built and holding at least one zombie
    bool listing = false;           // the next move pass lists zombies
    i64 list_count = 0, list_removed = 0;
    i64 built_count = 0, built_removed = 0;
};

// The cure's cached answer whether a bin (or a block of 4 x 4 bins) holds a
// zombie the cure can catch; valid while stamp is the current tick + 1.
struct Cure_Block {
    i32 stamp = 0;
    bool any = false;
};

void sep_prepare(V2 world, const Params* params);
void sep_gate_clear(Sep_Grid* g, V2 world);
// The listing of one chunk of rows: by the move pass at the end of its chunk
// (fire: the rows the chunk put on its fire list) and by the build itself.
void sep_list_chunk(Sep_Grid* g, const Units* u, const Zombie_Lod* lod, i64 first, i64 end, i64 chunk,
                    const i64* fire, i64 fire_n);
void sep_build(V2 world, f32 spacing);
// The build's cell keys of n positions on g (its inv_cell, bcols and brows
// set), as the build works them out: four at a time, the last few one by one.
// A test seam: only tests call it; the game does not.
void sep_keys_of(const Sep_Grid* g, const V2* p, i64 n, u32* keys);
// Rebuilds the grid when units came or went since the prepare.
void sep_refresh(V2 world, const Params* params);
// The push job over the binned zombies; with a side task, that runs on this
// thread while the pool pushes (par_for_side): true when it ran. The push
// writes the binned zombies' positions and timers alone.
struct Side_Task;
bool sep_push(V2 world, const Params* params, const Side_Task* side = nullptr);
void sep_push_range(i64 first, i64 end, i64 chunk, i32 worker, void* user);
// The order the push takes the binned zombies in: the build's slots in row
// order, each with its zombie's row (the slot's idx entry). Any permutation
// of the slots pushes alike; one of another length leaves the push to take
// them in slot order.
struct Sep_Push_At {
    i32 slot, row;
};
// A test seam: only tests call it; the game does not.
std::vector<Sep_Push_At>& sep_push_order();
// The cure's touch query: fills Units.cure_touch with the rows of the binned
// zombies within r of p (the querying row excluded), rows of cells ascending,
// then columns, then slot order; empty when no catchable zombie is binned in
// the blocks round p.
void sep_touching_catchable(V2 p, f32 r, i64 self_row);
