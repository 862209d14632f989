// The battle's per-tick extras, run on the frame thread after every completed
// tick (directly after a tick stepped on the frame, or after the wait for the
// simulation thread): strikes, nukes, topple, fuel blasts, breaches,
// parachutes, the vehicles and, in a co-op battle, the lockstep's commands due
// on the tick. The abilities and vehicles come with their own work; until then
// they do nothing and report no change, so the frame already runs them in
// their place.
// Entry points: tick_extras, vehicles_tick.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;

// True when the tick's extras changed units in a way drawing must pick up.
bool tick_extras(f32 dt);
// The vehicles' tick for a tick completed on the frame thread; true on a change.
bool vehicles_tick(const Params* params, V2 world);
