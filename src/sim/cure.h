// Cure clouds and cured zombies. A cure cloud lingers where the canister
// burst and cures every zombie that walks in; a cured zombie darkens from the
// cure colour toward the dead colour, passes the cure to the zombies crowding
// against it (one generation further each time) and dies when its time is up.
// The cure wanes: a zombie that catches it late lives shorter.
// Entry points: cure_unit (the cloud ability and the spread), cure_update
// (step 4 of the resolve half-step).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;

// Seconds as whole ticks, rounded: trunc(s * 30 + 0.5).
i64 cure_ticks(f32 seconds);
// Cures the zombie at `row`: generation `gen`, its lineage's canister landed at tick `cast_at`.
void cure_unit(const Params* params, i64 row, i64 gen, i64 cast_at);
// The clouds' looks, then one pass over the cured zombies. True when a zombie
// was cured, recoloured or died.
bool cure_update(V2 world, const Params* params);
