// The stat panel's fills for one selected unit (an officer, or a placed
// gun or trap with its combat, ammunition, building and info rows and its
// action fields), and the gate, wall and safe-zone subjects.
// Entry points: statp_fill_unit, statp_fill_gate, statp_fill_zone_or_wall,
// statp_fill_wall, statp_fill_zone, statp_zone_levels; for vehicles, charges
// and bridges statp_fill_focus, statp_fill_group, statp_fill_charges,
// statp_hazard_rows, statp_fill_bridge, bridge_span_max_hp, bridge_span_hp, statp_fill_oil.
#pragma once
#include <string_view>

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

// Called-in vehicles, C4 charges, hazards and bridges.
// The gunship run whose serial is given, or null once it has ended.
struct Bomber_Run;
const Bomber_Run* gunship_run(i64 serial);
// One vehicle's line in a group: its label key, status text, whether the
// status is drawn as a warning, and the kills it adds to the group's total.
struct Sel_Ref;
struct Group_Line {
    std::string_view label;
    std::string_view status;
    bool alert = false;
    i64 kills = 0;
};
Group_Line group_line(const Sel_Ref& ref);
// Battle focus: one vehicle or gunship run.
void statp_fill_focus(Stat_Panel* p, const Sel_Ref& ref);
// count: the valid candidates under the click cycle.
void statp_fill_group(Stat_Panel* p, i64 count);
// count: the selected C4 charges. Answers the row count.
i64 statp_fill_charges(Stat_Panel* p, i64 count);
enum class Charge : u8;
void statp_hazard_rows(Stat_Panel* p, Charge charge);
void statp_fill_bridge(Stat_Panel* p);
// A selected oil slick: its area, burn time and value, and its refund button.
struct Oil_Site;
void statp_fill_oil(Stat_Panel* p, const Oil_Site& site);
// The selected span's full health: its entry's, else worked out from its size.
i64 bridge_span_max_hp();
// The selected span's health now: its entry's (at least 0), else the full health.
i64 bridge_span_hp();
