// The zombie grid that officers and placed guns search for targets, and the
// target queries on it. The grid is rebuilt in the resolve half-step only when
// it may be stale; its `drift` is how far a zombie may have walked since it was
// binned, and every query widens its window by it.
// Entry points: zombie_grid_update (and zombie_grid_ahead_begin: the rebuild
// made beside the infection scan), grid_nearest_zombie_at (and _fresh), grid_farthest_zombie,
// grid_target_toughest_far, grid_target_toughest_near.
#pragma once
#include <span>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Grid;
struct Params;

// Rebuilds Units.zgrid when stale (*rebuilt: it was, just now); false when no
// officer, gun, mine, sniper or vehicle needs it (the officer and gun steps are
// then skipped).
bool zombie_grid_update(V2 world, const Params* params, bool* rebuilt = nullptr);
// The rebuild zombie_grid_update would make next, made ahead beside the
// infection scan from the kinds of all rows and the zombies' positions alone
// (the scan moves no one); the update takes it if the rows, their counts by
// kind and the cell are still those it was made from. Before the scan: null
// when no rebuild is due, else the grid to make (Grid_Ahead, grids.h:
// grid_ahead_side is then the scan's side task, and a step between the scan
// and the update that may change a kind or move a zombie drops it first).
struct Grid_Ahead;
Grid_Ahead* zombie_grid_ahead_begin(V2 world, const Params* params);
// The most a zombie can move in a tick (the grid's drift).
f32 zombie_grid_drift(const Params* params);

// Nearest living zombie with d² < R²; ties to the lower row; -1 when none.
i64 grid_nearest_zombie_at(const Grid& g, V2 p, f32 range);
// The same, on a grid rebuilt from the positions its zombies hold now (none
// moved since): cells that cannot hold a row nearer than the best found so
// far are not read.
i64 grid_nearest_zombie_fresh(const Grid& g, V2 p, f32 range);
// Farthest living zombie with d² <= R²; ties to the lower row; -1 when none.
i64 grid_farthest_zombie(const Grid& g, V2 p, f32 range);
// Toughest zombie in the band r_min..R inside the cone round `facing` (c: the
// cosine of half its width): priority types first, then most health, then
// farther (far) or nearer, then the lower row.
i64 grid_target_toughest_far(const Grid& g, V2 p, f32 r_min, f32 range, V2 facing, f32 c);
i64 grid_target_toughest_near(const Grid& g, V2 p, f32 r_min, f32 range, V2 facing, f32 c);
// The two halves of those queries: the living zombies in the band and cone
// (into *out, emptied first), and the toughest of a list by the same rules
// (rows no longer living zombies are passed over).
void grid_toughest_collect(const Grid& g, V2 p, f32 r_min, f32 range, V2 facing, f32 c, std::vector<i32>* out);
i64 toughest_pick(std::span<const i32> rows, V2 p, bool far);
