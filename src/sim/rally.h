// Rallies: a battle ability that makes every gun inside a circle fire faster
// for a while (Units.rallies, advanced by the prepare half-step). The ability
// counts the guns a circle would cover first, so that a click with no gun in
// it spends nothing.
// Entry points: rally_guns_near, rally_cooldown_mult.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// Guns within radius of point (edge included): police, snipers, mortars,
// garrisons, nests and battleships on the shooter list, living helicopters,
// APCs and tanks; mines, buses and bulldozers do not count.
i64 rally_guns_near(V2 point, f32 radius);

// The factor on a gun's cooldown at `pos`: the smallest of the rallies whose
// circle holds it (edge included), never above 1; 1 outside every rally.
f32 rally_cooldown_mult(V2 pos);
