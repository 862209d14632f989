// The bulldozer: dropped with a route, it drives straight at the route's end,
// pushing into every small building in its way until the building is
// levelled and driving on over the opened ground; anything it cannot push
// (a big building, water, dead ground, a wall over water) sends it round by
// the streets. At the route's end it hunts packs like the APC. All the time
// every zombie within crush_radius of its middle dies at once.
// Entry points: dozer_plow_drive (in place of apc_drive while plowing),
// dozer_go_round, dozer_step (the bulldozer's share of apcs_update),
// zombie_crush (the outright kill the gunship shares).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Apc;
struct Grid;
struct Params;

// One update of the straight drive of a plowing bulldozer; true when placed
// units fell with a building it levelled.
bool dozer_plow_drive(i64 index, const Params& p, V2 world);
// Gives up the straight line: the shared drive takes it to the route's end by road.
void dozer_go_round(Apc& d);
// The route's end by road and the crushing (alive, not leaving); true when
// zombies died.
bool dozer_step(i64 index, const Grid& zgrid, const Params& p);
// Kills zombie row `unit` outright: a corpse that fades for `fade` seconds,
// with the death counters kept. Anything but a zombie is left alone.
void zombie_crush(i64 unit, f32 fade);
