// Stand-ins for the four ground vehicle kinds' own work and the helicopters'
// and medevacs' steps, called in their places by apcs_update and the vehicles
// tick until that work lands: the guns do not fire, the bus boards nobody and
// the bulldozer neither plows nor crushes. Each reports no change.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Apc;
struct Grid;
struct Params;

// Tank: its gun for one update (not leaving), and the turret's swing home.
bool tank_gun(i64 tank, const Grid& zgrid, const Params& params);
bool tank_turret_home(Apc& tank, f32 dt, const Params& params);
// Bus: boarding, chasing and setting down (not leaving); true when riders were set down.
bool bus_tick(i64 bus, const Params& params);
// Bus: sends it to set its riders down in a calm zone (or off the map).
void bus_go_unload(i64 bus, const Params& params);
// Bulldozer: the plowing drive (in place of apc_drive) and its per-kind step
// (route end, crushing); true when units died or fell.
bool dozer_plow_drive(i64 dozer, const Params& params, V2 world);
bool dozer_step(i64 dozer, const Grid& zgrid, const Params& params);
// Helicopters and medevac runs (their records come later): one tick of one;
// true when a unit died or riders were set down.
bool vehicle_update_heli(i64 heli, const Grid& zgrid, const Params& params, V2 world);
bool medevac_update(i64 run, const Params& params, V2 world);
// APC: the rearm of a returning APC, and its four guns.
bool apc_rearm(i64 apc, const Params& params);
bool apc_guns(i64 apc, const Grid& zgrid, const Params& params);
