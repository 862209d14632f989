// What the stat panel's buttons do: the fire button (detonating one charge
// or a selected group of charges) and its caption, the count of selected
// charges that calls for the charge-group panel, the clicks on every action
// row of the normal panel, and the co-op ownership check of planning.
// Entry points: sel_c4_count, statp_fire_caption, statp_fire, statp_click
// (the click router's stat panel step), statp_owner_check, statp_unit_mine.
#pragma once
#include <string_view>

#include "core/base.h"
#include "hud/statpanel.h"

i64 sel_c4_count();
std::string_view statp_fire_caption(const Stat_Panel& p);
void statp_fire(const Stat_Panel& p);
// A press at (px, py) when a panel is shown: true when it lay on the panel
// (either column), which then takes it whatever it hit.
bool statp_click(f32 px, f32 py, bool right);
// The unit row is this player's own (always outside co-op).
bool statp_unit_mine(i64 unit);
// Co-op planning: a thing the partner placed keeps its actions to them.
void statp_owner_check(Stat_Panel* p);
