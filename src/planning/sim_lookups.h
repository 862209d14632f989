// The building facts the callers of the placed-unit procedures
// (sim/placed_units.h) look up and pass in: stand points, areas, roofs and the
// factors a stand group's Armory picks give; and the registration of the
// campaign stage, stage land and perk slots the simulation parameters carry
// (params_inputs_fill in sim/params.h).
// Entry points: sim_lookups_install, once at start-up (and by tools and tests
// that place units on an installed map); bldg_site, roof_spot_at,
// bldg_range_mult, bldg_cooldown_mult, bldg_boost, unit_bldg_boost.
#pragma once
#include "sim/placed_units.h"

void sim_lookups_install();
// A building's stand point and footprint area from the building index (the
// rectangle's centre and 0 where the index has none).
Bldg_Site bldg_site(i64 building);
// The roof at p: the building whose stand point p is, its stand point, and
// the roof height there.
Roof_Spot roof_spot_at(V2 p);
// Factors a building's stand group gives the unit on it (an Armory's Range
// or Speed pick anywhere in the group).
f32 bldg_range_mult(i64 building);
f32 bldg_cooldown_mult(i64 building);
Bldg_Boost bldg_boost(i64 building);
// The factors of the building a row stands on (a sniper, mortar or Turret on
// its stand point) or holds (a garrison); 1 and 1 for any other row.
Bldg_Boost unit_bldg_boost(i64 row);
