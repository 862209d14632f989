// Hands the simulation the building facts the placements own (stand points,
// roof heights, stand groups, Armory picks, radio reach, garrison marks), which the placed
// units' records and stats read through placed_lookups (sim/placed_units.h), and the
// perk slots the simulation parameters carry (params_perks_fill).
// Entry point: sim_lookups_install, once at start-up (and by tools that
// install a map).
#pragma once

void sim_lookups_install();
