// Placed-unit rings and sectors: the outlines of what a unit reaches (a
// sniper's firing sector, a mortar's or Turret's range, a mine's or C4
// charge's blast), the last zombies of a battle ringed, the outbreak sites
// marked while planning, and the mine and C4 tools' rings at the pointer.
// They run in the frame's overlay-builder step and append through add_line
// and add_tool_circle (draw/overlay.h).
//
// A unit's ring is drawn when it is selected, hovered or in the alternate
// range display, in that order (a unit both selected and hovered twice).
//
// Entry points: aim_sector_outline, last_zombies_rings, spawn_crosshairs,
// sniper_sectors_overlay, nest_ranges_overlay, nest_range_ring,
// mortar_rings_overlay, mine_rings_overlay, c4_rings_overlay, charge_ring
// (the charge table), for_ringed_units. Frame thread.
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
// Calls f(unit index) for the selected units of kind k, then the hovered
// unit when of kind k, then the alternate range display's units of kind k.
template <typename F> void for_ringed_units(Kind k, F f);
void sniper_sectors_overlay();
// A Turret's range ring, coloured by its payload.
void nest_range_ring(i64 unit);
void nest_ranges_overlay();
void mortar_rings_overlay();
void mine_rings_overlay();
void c4_rings_overlay();
#include "state/hover_state.h"
#include "state/selection.h"

template <typename F> void for_ringed_units(Kind k, F f) {
    for (i64 id : selection.units) {
        const i64 i = unit_index(id);
        if (i >= 0 && i < units.count && units.kinds[(size_t)i] == k) f(i);
    }
    const i64 h = hover_state.unit_hovered;
    if (h >= 0 && h < units.count && units.kinds[(size_t)h] == k) f(h);
    for (i64 i : screen_hover.range_alt[(size_t)k]) f(i);
}
