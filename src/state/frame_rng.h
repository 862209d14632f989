// The frame thread's random generator: the draws of the player's hand that
// do not belong to the simulation (a strike's seed at the press, the spray's
// spots). Its state never enters the recording or the co-op state hash; only
// what it produced does.
// Entry points: frame_rng_u64, frame_rng_unit, frame_rng_seed.
#pragma once
#include "core/base.h"

u64 frame_rng_u64();
// 24 random bits x 2^-24: uniform in [0, 1).
f32 frame_rng_unit();
// Starts the sequence afresh (start-up, tests).
void frame_rng_seed(u64 seed);
