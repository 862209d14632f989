// The stat panel's fills for one selected unit (an officer, or a placed
// gun or trap with its combat, ammunition, building and info rows and its
// action fields), and the gate, wall and safe-zone subjects.
// Entry points: statp_fill_unit, statp_fill_gate, statp_fill_zone_or_wall,
// statp_fill_wall, statp_fill_zone, statp_zone_levels.
#pragma once
#include "core/base.h"
#include "hud/statpanel.h"

void statp_fill_unit(Stat_Panel* p, i64 unit);
bool statp_fill_gate(Stat_Panel* p, i64 gate);
// A zone's wall when an edge is named or the zone is a standalone wall, else the zone.
bool statp_fill_zone_or_wall(Stat_Panel* p, i64 zone, i64 edge);
void statp_fill_wall(Stat_Panel* p, i64 zone, i64 edge);
void statp_fill_zone(Stat_Panel* p, i64 zone);
// The level block walls and zones share: refund, level-up price, next level.
void statp_zone_levels(Stat_Panel* p, i64 zone);
