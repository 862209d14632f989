// Special building reach and factors: how far each ability of a special
// building reaches on the stage being played (sliding with the stage's land),
// the planning lists of active special buildings (ability counts, the
// unpicked ones that glow, the Radio Tower, Command Post and Supply sites),
// the three factors those sites give a planning unit at a point, and the
// battle sites every active special building lays at READY.
// Entry points: class_radius_for_stage, reach_on_stage, bldg_glow_list,
// ability_sites_list, radio_range_factor_at, command_rate_factor_at,
// supply_reload_factor_at, building_classes_battle_begin,
// ability_counts_invalidate, bldg_site_of, special_report, cmd_special_buildings.
#pragma once
#include <array>
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "planning/building_classes.h"
#include "sim/specials.h"

struct Safe_Zone;

// Active special buildings per zone ability; valid false: every planning list is stale.
struct Ability_Counts {
    std::array<i64, BLDG_ABILITY_COUNT> n{};  // indexed by Bldg_Ability
    bool valid = false;
};

struct Special_Reach {
    Ability_Counts counts;
    std::vector<i32> glow_list;     // pickable specials wholly inside the zones with no pick, special_list order
    std::vector<Site> radio_sites, command_sites, supply_sites;
};
extern Special_Reach special_reach;

// A reach r0 on a small stage slid towards r1 on a big one by the square root
// of the land (km2), rounded to whole metres; r0 when r1 <= 0 or land <= 0.
f32 reach_on_stage(f32 r0, f32 r1, f32 land_km2);
// The ability's reach in metres on this stage; 0 for one without reach.
f32 class_radius_for_stage(Bldg_Ability a);
// The counts, the planning lists brought up to date first.
Ability_Counts bldg_glow_list();
// The sites of every active special building with that ability over those
// zones, in special_list order (out emptied first).
void ability_sites_list(std::span<const Safe_Zone> zones, Bldg_Ability a, std::vector<Site>* out);
// >= 1: what the Radio Tower, Command Post and Supply sites in reach of p do to
// a unit's reach, fire rate and reload speed (battle: the sites laid at READY).
f32 radio_range_factor_at(V2 p);
f32 command_rate_factor_at(V2 p);
f32 supply_reload_factor_at(V2 p);
// One step of READY: the battle's site lists laid from the active specials.
void building_classes_battle_begin();
// The planning lists are rebuilt on their next use.
void ability_counts_invalidate();
// A special building's reach origin (its box centre) and own radius (the
// farthest outline vertex from it).
Site bldg_site_of(i64 building);
// The console's "special buildings": a line of counts in planning or of the
// battle's sites (at most `size` bytes with its NUL).
void special_report(char* out, size_t size);
struct Admin_Args;
// The console's "special buildings": special_report on the warning line.
void cmd_special_buildings(const Admin_Args& args);
