// The APC's four machine guns, one at each corner of the hull, each firing at
// a different zombie within range, all four sharing one magazine. Once the
// last reload it carries is spent the APC runs dry: it drives to the nearest
// calm safe zone it can reach, stands there rearm_seconds and hunts again
// with full ammunition; with no zone to reach it drives off the map.
// Entry points: apc_guns and apc_rearm (the APC's share of apcs_update).
#pragma once
#include "core/base.h"

struct Grid;
struct Params;

// One update of the guns of APC `index` (alive, neither leaving nor
// returning). Kills are queued as shot deaths, so the unit table is not
// changed here: the answer is always false.
bool apc_guns(i64 index, const Grid& zgrid, const Params& p);
// One update of a returning APC: park in the zone, count the rearm down, and
// hunt again with full ammunition. Always false (no unit changes).
bool apc_rearm(i64 index, const Params& p);
