// Stand-ins for the helicopters' and medevacs' steps, called in their places
// by the vehicles tick until that work lands: helicopters and medevacs do
// nothing and report no change.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Grid;
struct Params;

// Helicopters and medevac runs (their records come later): one tick of one;
// true when a unit died or riders were set down.
bool vehicle_update_heli(i64 heli, const Grid& zgrid, const Params& params, V2 world);
bool medevac_update(i64 run, const Params& params, V2 world);
