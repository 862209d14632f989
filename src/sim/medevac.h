// Medevac runs: a chopper that hovers over a hot spot, takes on the nearest
// civilians caught in the open, flies them to calm ground inside a safe zone
// (or off the map when no zone is left) and comes back for more. With nobody
// left at its spot it moves to the thickest knot of civilians still outside
// the zones, at most three times in a row before it leaves for good.
//
// The step runs inside the vehicles tick (one thread at a time); boarders are
// only listed in Vehicles.medevac_gone, the tick removes them afterwards. The
// call-in, its counters and the recorded actions are abilities/medevac_call.h.
//
// Entry points: medevac_step (per run, vehicles tick step 7), medevac_run_add,
// medevac_flyin_ticks, medevac_load, medevac_lift_off, medevac_seek_far,
// medevac_order_ok, medevacs_blast, medevac_phase_name.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "sim/vehicles.h"

struct Params;

// One tick of run `run` (alive); true when riders were set down (new units).
bool medevac_step(i64 run, const Params& p, V2 world);
// Appends a run flying from entry to spot (both clamped into the map); its index.
i64 medevac_run_add(V2 spot, V2 entry, V2 world);
// Ticks a run at rest at entry takes to come to a hover over spot (at most 36000).
i64 medevac_flyin_ticks(V2 entry, V2 spot, f32 speed, f32 accel, f32 turn, V2 world);
// Boards the civilians in the open nearest the run's spot while there is room;
// the number that boarded.
i64 medevac_load(Medevac& m, const Params& p);
// Ends loading: to calm safe ground with riders, else off the map.
void medevac_lift_off(Medevac& m, V2 world);
// The map-wide seek: the civilians of the knot nearest `from` (a knot of at
// least seek_min_civilians preferred). found false (and `from`) when none.
struct Medevac_Seek {
    bool found = false;
    V2 point = {0, 0};
};
Medevac_Seek medevac_seek_far(V2 from, const Params& p, V2 world);
// A civilian at p stands in the open: no building grid, or its cell is not a
// calm safe-zone cell.
bool medevac_in_open(V2 p);
// The run at index may still be ordered off: alive, not yet ordered, and not
// leaving for good.
bool medevac_order_ok(i64 run);
// A blast (a nuke's shockwave): every live run within radius of p takes
// damage and is shot down with its riders once worn to hp.
void medevacs_blast(V2 p, f32 radius, f32 damage, f32 hp);
// "inbound", "loading", "carrying", "leaving" or "gone".
const char* medevac_phase_name(const Medevac& m);
