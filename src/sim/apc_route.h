// Ground vehicle route search: one breadth-first walk over the flow graph,
// shared by every ground vehicle and run a budget of work at a time inside
// apcs_update, both scores the places it reaches (zombie packs for the APC,
// tank and bulldozer; civilians outside the zones for the bus; a calm zone
// cell for a returning vehicle; the map edge for a leaving one) and gives
// the road to the winner through its parent links. The road becomes the
// vehicle's hops: a waypoint every 8 flow nodes and the goal. Without a flow
// graph a direct plan picks a goal without a road.
//
// Also the small searches the vehicles share with the helicopters and
// medevacs: the nearest calm safe cell, the densest zombie spot, the nearest
// zombie anywhere and a flow node's ground point.
//
// Entry points: apc_search_phase (one update's share), apc_search_begin,
// apc_search_open, apc_visit, apc_search_end, apc_no_target,
// apc_plan_direct, safe_calm_cell_nearest, grid_densest_spot,
// grid_nearest_zombie_anywhere, flow_node_point.
// Runs on whichever thread ran the tick, like the rest of apcs_update.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Grid;
struct Params;

// Work units one update may spend on route searches.
constexpr i64 APC_SEARCH_BUDGET = 5000;

// Step 2 of apcs_update: starts searches for vehicles whose plan_t ran out
// (round robin) and steps the running one, within APC_SEARCH_BUDGET.
void apc_search_phase(const Grid& zgrid, const Params& params);
// Starts a search for vehicle v (or plans directly without a flow graph).
void apc_search_begin(i64 v, bool far, i64* budget, const Grid& zgrid, const Params& params);
// Opens the walk from the start node.
void apc_search_open(i64 v, i64 start);
// Steps the walk; true when it ended (false: out of budget, to go on later).
bool apc_visit(i64* budget);
// Turns an ended walk into the owner's route (a hunt that found nothing may
// go on at once as a far search, within the same budget).
void apc_search_end(i64* budget, const Grid& zgrid, const Params& params);
// What vehicle v does when a search found nothing.
void apc_no_target(i64 v, bool far, i64* budget, const Grid& zgrid, const Params& params);
// The goal without a road, when there is no flow graph.
void apc_plan_direct(i64 v, const Grid& zgrid, const Params& params);

// The open calm safe-zone cell nearest p: its centre; false with none.
bool safe_calm_cell_nearest(V2 p, V2* centre);
// The densest spot of zombies within radius of p (and, with r2 > 0, within r2
// of c2), binned 48 x 48 with bins at least 2 x half_width wide: the mean
// position of the fullest bin; false (and p) with none.
bool grid_densest_spot(const Grid& g, V2 p, f32 radius, f32 half_width, V2 c2, f32 r2, V2* out);
// The nearest zombie of the grid anywhere; false (and p) with none.
bool grid_nearest_zombie_anywhere(const Grid& g, V2 p, V2* out);
// The open 2 m cell of a flow node nearest its flow cell's centre; false
// (and the flow cell's centre) when it has none.
bool flow_node_point(i64 node, V2* out);
