// Field upkeep at the end of the resolve half-step: repairs after world
// changes, and the scent, prey, flow and swim fields on their budgets.
// Entry points: field_upkeep, fields_world_sync (its first step: fallen bridge
// spans, opened ground and broken shut walls folded into the scent and flow
// fields).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;

void field_upkeep(V2 world, const Params* params);
void fields_world_sync();
