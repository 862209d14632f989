// Walls in the tick: build timers and repair, chewing, horde pressure and
// recompaction of broken walls.
// Entry points: walls_tick.
#pragma once
#include "base.h"
#include "sim/vec2.h"

struct Params;

bool walls_tick(V2 world, const Params* params);
