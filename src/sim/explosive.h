// Explosive zombies: a zombie a mosh pit turned explosive hunts like any
// other and blows up the moment it leans on a wall. Its blast harms no unit:
// it wears the wall cells and buildings in its radius, may light oil and lay
// stun gas, and the placed units on a building it levels fall with it. The
// wall step queues the leaning ones (Units.explosive_due); this step, right
// after it, sets them off.
// Entry points: explosive_detonate.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;

// True when a zombie went off.
bool explosive_detonate(V2 world, const Params* params);
