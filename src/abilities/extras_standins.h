// Stand-ins for the per-tick battle steps whose abilities and effects come
// with their own work: the mosh-pit toast, transport drops, the performance
// test's actions and the blasts' damage to ground vehicles.
// Each is called in its place by tick_extras, does nothing and reports no change.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

void mosh_toast_and_tips();
bool update_parachutes();
void perftest_actions_step();
// A blast on the ground vehicles: every live one within radius takes the
// damage and is lost once worn past its health (their records come with the
// ground vehicles).
void ground_vehicles_blast(V2 p, f32 radius, f32 damage);
