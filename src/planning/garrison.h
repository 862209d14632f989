// Garrisons: a crew that holds a whole building and fires all round it; its
// price and reach grow with the building's width, and a click on a
// garrisoned building stacks it up (four levels). Also the per-building
// garrison marks the drawing and the tools read, the garrison bar price, and
// the buildings the garrison and roof-unit tools hover each frame.
// Entry points: garrison_place (the garrison tool), garrison_spawn,
// garrison_sync (every
// frame), garrison_refresh_flags, garrison_labels_refresh (the bar price),
// garrison_labels_stale, bldg_takes_unit, tower_level_up, garrison_reach,
// garrison_of_unit, bldg_held_by.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "core/base.h"
#include "sim/units.h"

struct Garrison_State {
    std::vector<u8> bldg_levels;                // per building: garrison level, 0 none
    std::vector<std::pair<i64, i64>> marks;     // (building, level), sorted
    bool prices_dirty = true;                   // the bar price must be recomputed
    f32 bar_price_min = 0;                      // cheapest garrison open now (0 none)
    f32 bar_price_max = 0;
    i64 garrison_hover_bldg = -1;
    i64 tower_hover_bldg = -1;
    i64 last_placed_bldg = -1;                  // reset when the hovered building changes
};
extern Garrison_State garrison_state;

// Level 1 on the building, with its rising step.
f32 garrison_bldg_price(i64 bldg);
bool bldg_takes_unit(i64 bldg);
void garrison_labels_stale();
void garrison_labels_refresh();
// Garrisons the building at level 1 and pays; the building, or -1 (told why).
i64 garrison_place(i64 bldg);
// Garrisons a building (by placement number) at a stack level and marks its
// stand group's building with the level; false when the number names no
// building (sim/placed_units.h spawn_garrison, which leaves the marks alone).
bool garrison_spawn(i64 number, i64 level);
// Steps a tower's level up by one (charges nothing); false at level 4 or for other kinds.
bool tower_level_up(i64 unit);

void garrison_mark_set(i64 bldg, i64 level);
void garrison_set_flags(const std::vector<std::pair<i64, i64>>& list);
void garrison_refresh_flags();
void garrison_sync();
// The garrison levels and roof marks handed to the building tints (after a change).
void bldg_marks_publish();

std::optional<Garrison_Post> garrison_of_unit(i64 unit);
i64 bldg_held_by(i64 bldg);
f32 garrison_reach(i64 unit);

