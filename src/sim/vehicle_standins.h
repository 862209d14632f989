// Stand-in for the helicopters' step, called in its place by the vehicles
// tick until that work lands: helicopters do nothing and report no change.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Grid;
struct Params;

// Helicopters (their records come later): one tick of one; true when a unit died.
bool vehicle_update_heli(i64 heli, const Grid& zgrid, const Params& params, V2 world);
