// Mines, painted traps, charge kinds and crowd thinning.
// - The mine pass: a proximity mine lies on open ground until a zombie comes
//   within its trigger radius, which lights a fuse nothing stops; when the
//   fuse runs out it goes off and is spent. A plain mine blasts the units
//   round it, a chemical mine lays a stun-gas cloud. No other blast sets a
//   mine off. (mine_pass is declared with the gun passes in guns.h.)
// - Painted traps: spikes and oil painted onto 4 m cells in planning, with
//   running counts per kind and a generation that moves with every change.
// - Charge kinds: chemical mines and napalm drums are recorded by unit id.
// - Crowd thinning: under the adaptive assist a board keeps only a share of
//   its civilians, picked by a hash of their ids so the same ones go on
//   every rebuild of the same board.
// Entry points: mine_pass, trap_paint_key, trap_paint_set, set_charge, thin_crowd.
#pragma once
#include "core/tools.h"
#include "sim/guns.h"
#include "sim/units.h"

// Edge of a painted trap cell, metres.
constexpr f32 TRAP_PAINT_CELL = 4.0f;

// The key of a paint cell (column x, row y) in Units.trap_paint.
inline u64 trap_paint_key(i32 x, i32 y) { return (u64)(u32)x | ((u64)(u32)y << 32); }
// Paints one cell with a kind, or clears it with None; painting a cell with
// the kind it has changes nothing.
void trap_paint_set(i32 x, i32 y, Trap_Area area);
// Records the charge kind the placing tool gives the unit with this id
// (ChemMine: chemical, Napalm: napalm; any other tool changes nothing) and
// recolours the unit when it is alive. The caller marks the colours for upload.
void set_charge(i64 id, Tool tool);
// Keeps keep_permille civilians in a thousand (held to 10..1000), dropping
// the rest by a hash of their ids; converting civilians and every other kind
// stay. Returns how many went.
i64 thin_crowd(i64 keep_permille);
