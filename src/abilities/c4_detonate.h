// C4 charges and their detonation. Charges (and napalm drums) are planted
// while planning and lie inert until the player fires them: the Detonate tool
// fires the one charge nearest its click (within the charge's own blast
// radius), the stat panel fires a single charge or a volley of the selected
// ones. The click only checks and queues a battle action (kind 6); the charge
// goes off when that action comes due, so recordings and co-op replay it.
//
// Entry points: c4_detonate_cmd (the tool's click, the panel's one-charge
// button), detonate_group_queue (the panel's volley), detonate_pressed (a
// replayed single detonation, the console's "detonate c4"), c4_detonate and
// c4_volley_apply (a due action), c4_wreck (a blast's effect on the world),
// c4_state (counts for the reports).
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct C4_State {
    i64 detonations = 0;   // C4 charges gone off since start-up (drums not counted)
    i64 drums_lit = 0;     // napalm drums lit by the Detonate tool or a volley
    i64 zombies = 0;       // zombies their blasts killed
};
extern C4_State c4_state;

// The Detonate tool's click at p: the phase, planted-charge and unlock checks,
// then a detonation queued for the next tick, or "no charge" shown at p.
void c4_detonate_cmd(V2 p);
// The stat panel's fire button with several charges selected (its own checks
// done): one volley action listing the charges' positions, first id leading.
void detonate_group_queue(const std::vector<i64>& ids);
// A single detonation applied from a recording or the console: the click's
// checks again (a replay runs in a battle of its own), then c4_detonate.
void detonate_pressed(V2 p);
// A recorded volley: the same checks, then c4_volley_apply.
void detonate_volley_pressed(std::span<const V2> points);
// Fires the planted charge nearest p within the blast radius (later unit wins
// a tie); a napalm drum is lit instead.
void c4_detonate(V2 p);
// The planted charges standing within 0.5 m of the listed points, in list
// order, each taken once (rows).
std::vector<i64> c4_volley_resolve(std::span<const V2> points);
// Fires the charges standing at the listed points together: one flash with the
// summed counts.
void c4_volley_apply(std::span<const V2> points);
// A charge's blast at c on the world (fuel, flash, vehicles, sound, buildings,
// walls and gates, bridges); the placed units lost with levelled buildings.
i64 c4_wreck(V2 c, f32 radius);
