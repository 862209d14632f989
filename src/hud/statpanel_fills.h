// The stat panel's fills for one selected unit (an officer, or a placed
// gun or trap with its combat, ammunition, building and info rows and its
// action fields), and the gate, wall and safe-zone subjects.
// Entry points: statp_fill_unit, statp_fill_gate, statp_fill_zone_or_wall.
#pragma once
#include "core/base.h"
#include "hud/statpanel.h"

void statp_fill_unit(Stat_Panel* p, i64 unit);
// False while the subject has no fill (nothing is shown for it).
bool statp_fill_gate(Stat_Panel* p, i64 gate);
bool statp_fill_zone_or_wall(Stat_Panel* p, i64 zone, i64 edge);
