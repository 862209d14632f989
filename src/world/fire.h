// Fire through greenspace and oil. A coarse fuel grid of 8 m cells lies over
// the 2 m obstacle grid; each fuel cell holds 4 x 4 sub-cells (u16 masks,
// bit row*4+column) that line up with the obstacle and hazard cells. A cell
// burns once a battle: what the fire can reach of it is lit, stamped into
// the hazard fire layer, and after a delay set by the spread speed passes
// the fire on to its four neighbours along the shared side. Walls and water
// are firebreaks.
//
// Entry points: fire_fuel_build (map install), fire_fuel_free, fire_oil_lay
// (READY), fire_light, fire_ignites_run and fire_spread_step (both run by
// hazards_update), fire_scorch_ring (blast effect), fire_spread_reset, fire_green_at.
#pragma once
#include <array>
#include <span>
#include "world/hazards.h"

struct Buildings;

// Rasterises the green areas (rings of at least 3 points) into the fuel grid.
void fire_fuel_build(Fire_Spread* s, const Buildings* b, std::span<const std::span<const V2>> green_rings, V2 world);
void fire_fuel_free(Fire_Spread* s);
// Sizes an empty fuel grid for the world (no tiles).
void fire_fuel_size(Fire_Spread* s, V2 world);
// Adds oil under every painted 4 m cell (column, row).
void fire_oil_lay(Fire_Spread* s, std::span<const std::array<i32, 2>> oil_cells4, V2 world);
void fire_light(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world, i64 fx,
                i64 fy, u16 mask, i64 shooter, Kill_Source source, bool oil_only);
void fire_ignites_run(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world);
void fire_spread_step(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world);
// Marks unlit greenspace between the two radii as burnt, without fire.
void fire_scorch_ring(Fire_Spread* s, V2 center, f32 inner, f32 outer);
// New battle: oil and lit marks go, the greenspace stays.
void fire_spread_reset(Fire_Spread* s);
// The fuel cell under p (world metres) holds greenspace; false off the grid.
bool fire_green_at(const Fire_Spread* s, V2 p);
// The shared xorshift32 draw in [0, 1).
f32 sim_rng_unit(u32* state);
