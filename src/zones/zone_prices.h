// What the safe zones and standalone walls cost and what the whole board
// stands for: the outline length, a record's fee and value (what deleting it
// would refund), the board value of nine parts and the walls' share of the
// player's means.
//
// Entry points: safezone_outline_length, zone_fee, zone_value,
// board_value_total, zone_wall_share_pct, escalate_total,
// zone_price_caches_clear.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"

struct Safe_Zone;

// The straight-line outline length in grid cells of the records not skipped,
// each stretch counted once.
f64 safezone_outline_length(std::span<const Safe_Zone> zones, std::span<const bool> skip);
// A record's fee: the wall fee for a wall line, the zone fee otherwise (at least 0).
f32 zone_fee(i64 z);
// What record z is worth now (0 outside the list); cached until the zones change.
f32 zone_value(i64 z);
// Placed units, rising prices, fortify, gates, walls, fees, evacuation
// zones, land and painted traps.
f32 board_value_total();
// Percent of the player's means that outlines, fees and fortify take.
f32 zone_wall_share_pct();
// The rising-price surcharges paid over all stock items.
f32 escalate_total();
// Drops the zone value and wall-line price caches (the zone refresh does).
void zone_price_caches_clear();
