// Stand-ins for the planning economy the safe zones call into, until the
// Budget sites, building picks, unit prices, garrison labels, special-building
// glow and perks are built. Each gives the neutral answer: no Budget sites
// (so they never change), no picks, every unit worth nothing, no perk slotted.
// Entry points: budget_sites_changed, budget_sites_store, budget_sites_clear,
// budget_change_gain, board_value, unit_value, bldg_picks_drop_left_out,
// bldg_picks_clear, garrison_labels_stale, special_glow_stale, perk_slotted.
#pragma once
#include <span>

#include "core/base.h"
#include "core/perks.h"
#include "core/vec2.h"

// Collects the Budget sites the present zones make; true when they differ
// from the stored list (then budget_sites_store keeps them).
bool budget_sites_changed();
void budget_sites_store();
void budget_sites_clear();
// What the Budget sites that the ring brings inside a zone pay back.
f32 budget_change_gain(std::span<const V2> ring);
// The summed unit_value of every placed unit.
f64 board_value();
f32 unit_value(i64 unit);
// Drops the building picks left outside the safe area, re-pricing them.
void bldg_picks_drop_left_out();
void bldg_picks_clear();
// The garrison price and reach labels, and the special-building glow list,
// are recomputed on their next use.
void garrison_labels_stale();
void special_glow_stale();
// The perk sits active in one of the three perk slots.
bool perk_slotted(Perk p);
