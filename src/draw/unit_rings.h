// Placed-unit rings and sectors: the outlines of what a unit reaches (a
// sniper's firing sector, a mortar's or Turret's range, a mine's or C4
// charge's blast), the last zombies of a battle ringed, the outbreak sites
// marked while planning, and the mine and C4 tools' rings at the pointer.
// They run in the frame's overlay-builder step and append through add_line
// and add_tool_circle (draw/overlay.h).
//
// Entry points: aim_sector_outline, last_zombies_rings, spawn_crosshairs,
// sniper_sectors_overlay, mine_rings_overlay, c4_rings_overlay, charge_ring (the charge table). Frame thread.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

// The outline of a ring sector (a pie slice when inner is 0).
void aim_sector_outline(V2 c, V2 dir, f32 half, f32 inner, f32 outer, u32 colour);

// A mine's or C4 charge's blast ring: radius and colour by its charge.
struct Charge_Ring {
    f32 radius;
    u32 colour;
};
Charge_Ring charge_ring(Charge charge, bool c4);

void last_zombies_rings();
void spawn_crosshairs();
void sniper_sectors_overlay();
void mine_rings_overlay();
void c4_rings_overlay();
