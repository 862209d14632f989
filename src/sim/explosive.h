// Explosive zombies: they blow up at walls.
// Entry points: explosive_update.
#pragma once
#include "base.h"
#include "sim/vec2.h"

struct Params;

bool explosive_update(V2 world, const Params* params);
