// Stand-in for the co-op zone-ownership list, until co-op sessions share
// their zones: every zone is this player's, shown in the host colour.
// Entry points: coop_zone_owned, coop_zone_partners.
#pragma once
#include "core/base.h"

// The packed colour (red in the low byte) of the player owning zone z, with
// alpha = opacity (0..1).
u32 coop_zone_owned(i64 zone, f32 opacity);
// Zone z belongs to the co-op partner (never, until zones are shared).
bool coop_zone_partners(i64 zone);
