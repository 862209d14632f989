// Console rows whose work lives with other subsystems: the lost-device test,
// the key bindings' reset, the changed-game-files prompt, the zone ammo count,
// test kill markers, removing an outbreak site and a free garrison.
// Entry points: the admin_row_* handlers below (devtools/console_commands
// holds the table).
#pragma once
#include "state/admin_args.h"

// "crash test" and "gpu lost test": the next frame acts as if the graphics
// device were lost (the lost-device report, then the game closes).
void admin_row_gpu_lost_test(const Admin_Args& a);
void admin_row_reset_controls(const Admin_Args& a);
void admin_row_game_files(const Admin_Args& a);
void admin_row_zone_ammo(const Admin_Args& a);
void admin_row_test_kill_marks(const Admin_Args& a);
// The erupted outbreak site nearest the cursor (and any stacked on its point)
// gone for this battle, with the zombies it laid that still stand.
void admin_row_remove_spawn_point(const Admin_Args& a);
// A free garrison in the building under the cursor, or its garrison a level up.
void admin_row_spawn_garrison(const Admin_Args& a);
