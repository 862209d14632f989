// Placed units: what sets one sniper, mortar, garrison, Turret, mine, C4 or
// battleship apart from another of its kind. The rows are ordinary units; their
// variant, stack level, tower upgrades, boost, roof and ammunition live in the
// side maps of `Units` keyed by id. These procedures read and write those
// records and derive a gun's cooldown and ranges from them; the planning
// screens call them outside a battle too, so they read `Config` directly.
//
// The building facts they need (stand points, roof heights, areas, stand
// groups, Armory picks) are answered over the install's building index and
// the placements' classes, which sit above the simulation and change as
// buildings fall and pieces are placed. The caller looks them up
// (planning/sim_lookups.h) and passes them in: a building's stand point, area
// and the factors its stand group's picks give (Bldg_Site, Bldg_Boost), the
// roof a unit stands on (Roof_Spot), and the radio towers' factor with each
// range. Marking the
// building a garrison holds is the placements' own step after the spawn
// (planning/garrison.h garrison_spawn).
//
// Entry points: unit_payload, unit_charge, placed_unit_code, set_unit_level,
// set_unit_payload, set_unit_charge, set_unit_targets_far, set_tower_ups,
// unit_boost_set, unit_boost_refresh, unit_fire_cooldown, tower_cooldown,
// gun_range, sniper_ranges, sniper_roof_band, placed_unit_stats, unit_roof_sync,
// gun_reloads_refill, gun_run_dry, held_bldgs_collect, set_officer_mode,
// spawn_garrison, bldg_site_plain.
#pragma once
#include <array>
#include <optional>
#include <span>
#include "config/config.h"
#include "core/base.h"
#include "core/stock.h"
#include "core/upgrades.h"
#include "core/vec2.h"
#include "sim/units.h"

struct Params;

// Which stat a tower upgrade raises.
enum class Upgrade_Stat : u8 { Rate, Magazine, Reload, Range, Blast };
Upgrade_Stat upgrade_stat(Upgrade u);
// The upgrades of a tower kind by slot; the count is how many slots it has.
std::span<const Upgrade> tower_upgrade_slots(Kind kind);

// Stack-level factor of level L (1, 3, 6, 12, 24, 48, 96; 96 above 7; 1 below 1).
f32 level_mult(i64 level);

Payload unit_payload(i64 row);
Charge unit_charge(i64 row);
std::optional<Stock_Item> placed_unit_code(i64 row);
// Stack level of a row (1 when absent or out of range).
i64 unit_level(i64 row);

// Sniper, Mortar, Garrison, Nest: level clamped to 1-4 (1 drops the entry), then the timer.
void set_unit_level(i64 row, i64 level, f32 timer);
// Mortar and Nest: the variant (Blast drops the entry).
void set_unit_payload(i64 row, Payload payload);
// Mine and C4: the charge (Plain drops the entry).
// A test seam: only tests call it; the game does not.
void set_unit_charge(i64 row, Charge charge);
// Sniper, Garrison, Nest: shoot the farthest target first.
void set_unit_targets_far(i64 row, bool on);
u8 unit_tower_up(i64 row, i64 slot);
// The factors the building a unit stands on or holds gives it (its stand
// group's Armory picks); 1 and 1 off buildings.
struct Bldg_Boost {
    f32 range_mult = 1, cooldown_mult = 1;
};
// Stores the clamped levels, refreshes the boost and restarts the fire timer.
void set_tower_ups(i64 row, std::array<u8, 4> levels, Bldg_Boost site);
// Stores a boost; all five exactly 1, or any at or below 0, leaves no entry.
void unit_boost_set(i64 id, Unit_Boost boost);
// The boost from the building's factors and the unit's tower upgrades.
void unit_boost_refresh(i64 row, Bldg_Boost site);

// The mortar variant's gun (its block's keys, the plain mortar's otherwise).
Mortar_Gun mortar_stats(Payload payload);
// Base seconds between shots of a tower kind at a level and payload.
f32 tower_cooldown(Kind kind, i64 level, Payload payload);
f32 unit_fire_cooldown(i64 row);
// The ranges below take `radio`, the factor the radio towers give where the
// unit stands (>= 1: planning/special_reach.h radio_range_factor_at), since
// the towers are the placements' and change as zones and picks do.
// Effective range of a Sniper, Mortar or Nest (0 for other kinds).
f32 gun_range(i64 row, f32 radio);
struct Sniper_Ranges {
    f32 min_range, range;
};
Sniper_Ranges sniper_ranges(i64 row, f32 radio);

// The sniper's band as its roof sets it, the one rule the firing pass and
// every range shown go by. The roof counts up to height_cap; the cone's
// length before level, boost and sites grows with it, and so does the dead
// zone at its foot, which stays below 0.9 of that length so the band never
// closes. Neither the level nor a boost nor a site moves the dead zone.
struct Sniper_Roof_Keys {
    f32 range = 0, range_per_roof_m = 0, height_cap = 0, min_range = 0, min_range_per_roof_m = 0;
};
Sniper_Roof_Keys sniper_roof_keys(const Config& c);
Sniper_Roof_Keys sniper_roof_keys(const Params& p);
struct Sniper_Roof_Band {
    f32 reach = 0;  // the cone's length on this roof, before level, boost, sites and pad
    f32 inner = 0;  // where the band starts: the capped dead zone plus the pad
};
// roof_h: the roof's height in metres (0 for a unit with no roof entry);
// pad: the building's reach past the stand point (0 when none).
Sniper_Roof_Band sniper_roof_band(const Sniper_Roof_Keys& k, f32 roof_h, f32 pad);

struct Placed_Stats {
    Kind kind = Kind::Civilian;
    i64 id = -1;
    V2 pos = {0, 0};
    V2 dir = {0, 0};
    f32 min_range = 0, range = 0;
};
// False (and an empty record) for rows that are not guns.
bool placed_unit_stats(i64 row, f32 radio, Placed_Stats* out);

// The roof at a unit's position as the placements see it: the building whose
// stand point it is (-1 for none) with that building's stand point, and the
// roof height there (metres, 0 off buildings).
struct Roof_Spot {
    i64 bldg = -1;
    V2 stand = {0, 0};
    f32 height = 0;
};
// Refreshes roof_h, roof_h_max, roof_bldg and roof_pad of a live unit.
void unit_roof_sync(i64 id, Roof_Spot spot);
// Magazines from the kind's max_reloads (0 = no limit).
void gun_reloads_refill(i64 row, const Params* params);
// Books one shot; true when it started a reload.
bool gun_run_dry(i64 row, i64 magazine, f32 cooldown, f32 reload);
// Buildings held by garrisons and roof units (a building may repeat).
const std::vector<i64>& held_bldgs_collect(i64 building_count);
void set_officer_mode(std::span<const i64> ids, Squad_Mode mode);

// A garrison post's reach on a building of this radius (stand point to its
// farthest outline vertex) and footprint area, by the [garrison] range keys:
// it grows with the building's width up to the cap, and never falls below
// the radius plus the base reach.
f32 garrison_reach_for(f32 radius, f32 area);
// Where a building's garrison stands, the footprint its reach grows with and
// the factors its picks give. The placements know them from the install's
// building index (planning/sim_lookups.h bldg_site); bldg_site_plain gives the
// world's own (the rectangle's centre, the footprint ring's area, no picks)
// where there is none.
struct Bldg_Site {
    V2 stand = {0, 0};
    f32 area = 0;  // m²
    Bldg_Boost boost;
};
Bldg_Site bldg_site_plain(i64 building);
// Garrisons a building (by index: the placements give the first of its stand
// group) at a stack level; the new unit is the last row. False when the index
// names no building. The placements mark the building themselves
// (garrison_spawn does both).
bool spawn_garrison(i64 building, i64 level, Bldg_Site site);
