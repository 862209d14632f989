// Gates: stretches of wall ([gate] width long, centred on a point the player
// picked) that civilians and officers may cross. To the horde a gate is wall.
// gates_mark turns the planning list of gate points into the gate cells, one
// Gate record per gate (wall direction, inward normal into the safe area) and
// the lure bucket grid the civilians' gate lure looks gates up in.
//
// Entry points: gates_mark, gates_lure_build.
#pragma once
#include "world/safezone_records.h"
#include "world/buildings.h"

// Brings the gate marks up to date with the gate points, the walls and the
// gate tuning; does nothing when nothing changed, and keeps the marks as they
// were while a battle is being played unless an edit set gates_dirty.
void gates_mark(Buildings* b, Gate_Plan* plan, const World_Params& p, bool playing);
// gates_mark() in world_config.h runs this on the world record with Config.
void gates_lure_build(Buildings* b, f32 lure_radius, f32 half);
