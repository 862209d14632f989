// Glue between the tick and the world code: builds the world's tuning and
// unit views from Params and the unit table, and runs the world's per-tick
// steps on the global records (buildings, units.hazards, sim_pool).
// Entry points: world_params_from, wall_units_view, hazard_units_view,
// world_walls_step (the resolve half-step's wall step), world_hazards_step
// (the prepare half-step's hazard step), bridge_sink_units and
// world_bridge_drown (units lost with a sinking bridge deck),
// world_bridge_collapse_step (the per-tick bridge ripple), flow_land_label
// (land masses of the flow graph, for the outbreak).
#pragma once
#include "world/bridge_damage.h"
#include "world/hazards.h"
#include "world/wall_wear.h"
#include "world/world_params.h"

struct Flow;
struct Params;
struct Units;

// Every field comes from Params: the world never reads Config on the
// simulation thread.
World_Params world_params_from(const Params& p);
Wall_Units wall_units_view(Units* u);
// The view cures with the unit table's cure_unit under `p`, which must
// outlive the view.
Hazard_Units hazard_units_view(Units* u, const Params* p);

// Returns true when some wall changed.
bool world_walls_step(V2 world, const Params* p);
void world_hazards_step(V2 world, const Params* p);

// Drowns what stands on water inside the cell box: zombies other than
// swimmers count as killed by units.bridge_killer, battleships and swimmers
// stay, everyone else goes; corpses on water go too.
void bridge_sink_units(Units* u, const Buildings* b, Cell_Box box);
// The world's bridge code drowns through this (the global units and world).
Bridge_Drown world_bridge_drown();
// The per-tick bridge ripple on the global world; flags the gap mesh when a deck sank.
bool world_bridge_collapse_step(f32 collapse_seconds);

// Labels the connected land masses of the flow graph (land_label on its
// nodes); nodes that are excluded or closed get -1. Returns the label count.
i64 flow_land_label(const Flow& f, std::span<const u8> excluded, std::vector<i32>* labels);
