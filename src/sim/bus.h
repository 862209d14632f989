// The Security Bus: a ground vehicle that rescues civilians instead of
// fighting. The route search takes it to the biggest crowd outside the safe
// zones; there it drives from one civilian to the next, and everyone within
// pickup_radius who is not bitten, not already sheltering in a calm zone and
// not behind a building or wall boards at once. Full, it drives to the nearest
// calm safe zone and sets its riders down; with no zone to reach in time it
// drives off the map with them. The boarders are only listed here (bus_gone);
// the vehicles tick removes them from the unit table after all vehicles ran.
// Entry points: bus_tick (the bus's share of apcs_update), bus_go_unload.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;

// One update of bus `index` (alive, not leaving); true when riders were set
// down (the unit table grew).
bool bus_tick(i64 index, const Params& p, V2 world);
// Sends the bus to set its riders down in the nearest calm safe zone, or off
// the map when there is none.
void bus_go_unload(i64 index, const Params& p);
