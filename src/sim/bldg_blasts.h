// Blasts on buildings in the tick: blast damage wears buildings down and
// units fall with the buildings that go.
// Entry points: bldg_blasts_update.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;  // sim/params.h

// The list lengths noted when the half-step began.
bool bldg_blasts_update(V2 world, const Params* params, i64 mine_blasts0, i64 mortar_blasts0, i64 ship_blasts0);
