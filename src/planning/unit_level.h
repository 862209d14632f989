// Stacking levels of the placed towers (sniper, mortar, garrison, turret):
// one level up for money, one level down refunded, and the upgrade tool's
// touch, which raises each unit at most once per drag.
// Entry points: tower_price_site, unit_level_up, unit_level_down, flash_ultra_locked,
// upgrade_touch, upgrade_touch_reset, admin_tower_upgrades,
// admin_refund_unit_level, admin_tower_upgrades_hide.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The building a tower's price counts: a garrison's post, a roof unit's
// building at its stand point; -1 for other kinds or none.
i64 tower_price_site(i64 unit);
// One stacking level up, paid; false when refused (told at the point).
bool unit_level_up(i64 unit, V2 point);
// One stacking level down, refunded; false when refused.
bool unit_level_down(i64 unit);
// "Walls cannot be removed" in an ultra-hardcore run: a jumping flash and the deny sound.
void flash_ultra_locked();
// The upgrade tool's and brush's action on unit (-1 for none) at the point;
// true when it raised a level.
bool upgrade_touch(i64 unit, V2 point, bool dragging);
// Forgets the units touched in the last drag (a new press).
void upgrade_touch_reset();
// The console's tower upgrades: the selected towers' SP upgrades (every
// tower's with none selected) to their top levels, the points that takes
// granted, or (max false) back to 0; planning only. The towers touched.
i64 admin_tower_upgrades(bool max);
// The console's "refund unit level": the one placed unit selected alone, in
// planning, a level down; false (and the reason flashed) when it is not.
bool admin_refund_unit_level();
// The console's "tower upgrades hide": the SP upgrades hidden or shown
// until config.ini next loads, the placed units' boosts rebuilt.
void admin_tower_upgrades_hide();
