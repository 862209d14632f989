// The tank's gun: a turret that turns on its own toward the point of its
// firing ring where a blast catches the most zombies (the mortars' aim search,
// blast_target_pick), a shell every cooldown, a magazine with a reload folded
// into the gap after its last shell, and with limited reloads a drive off the
// map once the last magazine is spent. The shells fly and burst in the
// vehicles tick.
// Entry points: tank_gun (the tank's share of apcs_update), tank_turret_turn,
// tank_turret_home.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Apc;
struct Grid;
struct Params;

// Turns the turret toward `point` by dt × turret_turn_rate; true once they
// agree within about 1° (also when dt is 0 and nothing turned). A rate of 0
// or less snaps the turret onto the point.
bool tank_turret_turn(Apc& tank, V2 point, f32 dt, const Params& p);
// Drops the aim and swings the turret back over the hull's heading.
bool tank_turret_home(Apc& tank, f32 dt, const Params& p);
// One update of the gun of tank `index` (alive, not leaving) against the
// zombies of `zgrid`. The shells do their harm when they land, so the unit
// table is never changed here: the answer is always false.
bool tank_gun(i64 index, const Grid& zgrid, const Params& p);
