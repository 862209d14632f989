// Registers the placements' answers to what the simulation asks of them at
// once: the building facts the placed units read (placed_lookups in
// sim/placed_units.h: stand points, roof heights, stand groups, Armory picks,
// radio reach) and the perk slots the simulation parameters carry
// (params_perks_fill in sim/params.h).
// Entry point: sim_lookups_install, once at start-up (and by tools and tests
// that place units on an installed map).
#pragma once

void sim_lookups_install();
