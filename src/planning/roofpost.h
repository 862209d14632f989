// Roof posts: snipers, mortars of every kind and Turrets (plain or railgun)
// stand on a building's roof, which is their post, is drawn in their colour
// and lengthens their reach by its height. Spawning such a unit, the
// per-building roof marks, and the stats that depend on the building and the
// variant (a mortar variant's gun, its dead zone, reach from the roof, reload).
// Entry points: placed_unit_spawn, roof_set_flags, roof_marks_add,
// mortar_min_range, unit_reach_on_bldg, unit_reload_seconds, roof_mark_of.
// The variant guns, cooldowns and side records are the simulation's
// (sim/placed_units.h).
#pragma once
#include <utility>
#include <vector>

#include "config/config.h"
#include "core/base.h"
#include "core/vec2.h"
#include "sim/placed_units.h"
#include "sim/units.h"

// 0 none, 1 sniper, 2 mortar, 3 gas mortar, 4 fire mortar, 5 howitzer, 6 MLRS, 7 Turret, 8 railgun.
typedef u8 Roof_Mark;

struct Roof_State {
    std::vector<u8> roof_marks;                 // per building
    std::vector<std::pair<i64, u8>> roof_list;  // (building, mark), sorted
    std::vector<std::pair<i64, u8>> roof_scratch;
};
extern Roof_State roof_state;

Roof_Mark roof_mark_of(Kind kind, Payload payload);
// Puts a Sniper, Mortar or Nest on the building's roof; its row, or -1 when
// the building is not valid (nothing placed).
i64 placed_unit_spawn(Kind kind, i64 bldg, V2 aim, Payload payload);
void roof_marks_add(i64 unit);
// Rebuilds the roof marks from the listed units (or every unit when all).
void roof_set_flags(const std::vector<i64>& list, bool all);

f32 mortar_min_range(i64 unit);
f32 unit_reach_on_bldg(Kind kind, i64 bldg, Payload payload);
f32 unit_reload_seconds(i64 unit);
// The stats stacking raises for a tower kind and payload (its level_up set).
Level_Set level_up_of(Kind kind, Payload payload);

