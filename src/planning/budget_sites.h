// Budget sites: a Trade building picked Money and wholly inside the safe
// zones makes every placed unit in its reach cheaper. This keeps the sites in
// force, the price factor they give a point, what a change of sites (or of
// the stage's land) would give back, and the board value every settlement is
// a difference of.
// Entry points: budget_sites, budget_sites_build, budget_sites_set,
// budget_sync, budget_discount_factor, budget_gain_with, budget_change_gain,
// board_value, budget_carry_settle, and for the zone refresh budget_sites_changed,
// budget_sites_store, budget_sites_clear.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/specials.h"

struct Safe_Zone;

// The Budget sites in force, in special_list order.
extern std::vector<Site> budget_sites;

// The sites the zones (plus an extra ring of 3 or more corners) make; with an
// area polygon of 3 or more corners a building must stand inside it instead
// of merely in play.
void budget_sites_build(std::span<const Safe_Zone> zones, std::vector<Site>* out, std::span<const V2> extra = {},
                        std::span<const V2> area = {});
// Replaces the sites when they differ; with charge while planning, the money
// pays the board's change.
void budget_sites_set(const std::vector<Site>& sites, bool charge);
// budget_sites_set of the sites the zone list makes.
void budget_sync(bool charge);
// 0..1: what the Budget sites in reach of p leave of a price.
f32 budget_discount_factor(V2 p);
// Board value now less board value with those sites and that stage land
// (km2; -1 keeps the stage's): positive when units would become cheaper.
f32 budget_gain_with(const std::vector<Site>& sites, f32 land_km2);
// What a zone drawn as that ring would give back.
f32 budget_change_gain(std::span<const V2> ring);
// After a plan carried from the previous stage is laid: the money pays what
// the Budget sites and the land inside the current stage's outline change in
// the board's value; then the land the zones hold counts as paid.
void budget_carry_settle();
// The summed unit_value of every placed unit (snipers to battleships).
f64 board_value();
// The zone refresh's two halves: the sites the zone list makes are measured
// (true when they differ from those in force) and later put in force.
bool budget_sites_changed();
void budget_sites_store();
void budget_sites_clear();
