// Skill-point prices of the tower upgrades: level k of an upgrade costs its
// first level's price times the growth to the power k - 1, rounded, never
// less than the level before. The stat panel's upgrades page prices each
// level with it and the loadout counts a plan's spent points with it.
// Entry points: tower_up_price, tower_ups_sp, stack_gains_text.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "core/upgrades.h"

enum class Kind : u8;
// SP of level k (k >= 1) of the upgrade; 0 for k < 1.
i64 tower_up_price(Upgrade u, i64 k);
// SP that a tower of that kind holds in its four upgrade levels.
i64 tower_ups_sp(Kind kind, const std::array<u8, 4>& levels);

// What stacking level L gives a tower: "x3 fire rate, x1.7 range" (the
// panel's wording when `flash` is false, the flash's when true).
std::string_view stack_gains_text(Kind kind, i64 level, u8 payload, bool flash);
