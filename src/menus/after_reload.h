// What follows every configuration load: the live game is brought in line with
// the new record (garrisons, stage money, planned zones, veil, world colours),
// the first changed mod is reported on the HUD (or a developer sees that the
// files were reloaded) and the fire cooldowns are checked.
// Entry point: config_after_reload.
#pragma once
#include "core/base.h"

// previous_grant: the stage money grant computed before the load.
void config_after_reload(f32 previous_grant, bool show_flash);

