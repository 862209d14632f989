// The stat panel of a selected building: what it is (its most telling
// place type, use, height and health) and, for a special building, its
// category, the ability it gives, why that may not work yet, and in
// planning the ability options to pick from. The unit panel borrows the
// ability row and block for a unit standing in a special building.
// Entry points: statp_fill_bldg, statp_ability_row, statp_set_bldg,
// slash_list_has, bldg_ability_key.
#pragma once
#include <string_view>

#include "core/base.h"
#include "hud/statpanel.h"

void statp_fill_bldg(Stat_Panel* p, i64 building);
i64 statp_ability_row(Stat_Panel* p, i64 building);
void statp_set_bldg(Stat_Panel* p, i64 building);
// The list cut at every "/" has a part equal to the item.
bool slash_list_has(std::string_view list, std::string_view item);
// "building.ability." and the ability's name in lower case.
std::string_view bldg_ability_key(u8 ability);
// "building.kind." and the use's name in lower case; "building.unknown" for
// Unknown or a value out of range.
std::string_view building_kind_key(u8 kind);
