// Stand-in for the co-op zone-ownership list, until co-op sessions share
// their zones: every zone is this player's, shown in the host colour.
// Entry point: coop_zone_owned.
#pragma once
#include "core/base.h"

// The packed colour (red in the low byte) of the player owning zone z, with
// alpha = opacity (0..1).
u32 coop_zone_owned(i64 zone, f32 opacity);
