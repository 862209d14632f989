// Unit prices and values: what a placed unit costs by its kind, stack level,
// payload or charge and the building it stands on (a Reduced Cost pick, a
// building outside every safe zone, Budget buildings in reach), and what a
// unit already on the board is worth (what a refund returns). Rising prices
// are added apart (stock.h) and never scaled.
// Entry points: unit_price, bldg_price_factor, safezone_cell_in, unit_value,
// and the building facts the placements share (bldg_count, bldg_stand,
// bldg_in_play, bldg_width, bldg_roof_height, bldg_alias).
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

f32 unit_price(Kind kind, i64 level, i64 bldg, Payload payload);
// 1 = no change; 0 and up.
f32 bldg_price_factor(i64 bldg);
// The 2 m grid cell under p lies inside a safe zone (the zone mask).
bool safezone_cell_in(V2 p);
f32 unit_value(i64 unit);

// Buildings of the installed world, and facts about building b (b must be
// below bldg_count for the answers to mean anything; otherwise 0 / false).
i64 bldg_count();
V2 bldg_stand(i64 b);
bool bldg_in_play(i64 b);
bool bldg_destroyed(i64 b);
f32 bldg_width(i64 b);             // square root of the footprint area
f32 bldg_roof_height(i64 b);       // tallest part of its stand group, metres; 0 unknown
i64 bldg_alias(i64 b);             // its stand group's first building (b when outside the table)
