// Registers the placements' answers to what the simulation asks of them at
// once: the building facts the placed units read (placed_lookups in
// sim/placed_units.h: the building at a stand point, stand groups, Armory
// picks) and the perk slots the simulation parameters carry (params_perks_fill
// in sim/params.h); and gives the building facts the callers of the
// placed-unit procedures pass in.
// Entry points: sim_lookups_install, once at start-up (and by tools and tests
// that place units on an installed map); bldg_site, roof_spot_at.
#pragma once
#include "sim/placed_units.h"

void sim_lookups_install();
// A building's stand point and footprint area from the building index (the
// rectangle's centre and 0 where the index has none).
Bldg_Site bldg_site(i64 building);
// The roof at p: the building whose stand point p is, its stand point, and
// the roof height there.
Roof_Spot roof_spot_at(V2 p);
