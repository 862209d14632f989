// Stand-ins for the per-tick battle steps whose abilities and effects come
// with their own work: strike runs and bomb falls, the nuke, exploding
// officers, fuel fuses, fallen and toppling buildings, the bridge ripple, the
// simulation's blast lists and shell trails, the mosh-pit toast, transport
// drops, shots, recorded actions due and the performance test's actions.
// Each is called in its place by tick_extras, does nothing and reports no change.
// Entry points: the procedures below.
#pragma once

bool update_bomber();
bool update_bomb_falls();
bool nuke_update();
bool perks_tick();
bool fuel_update();
void fallen_topple_try();
bool topple_update();
bool buildings_bridge_collapse_step();
bool blast_lists_step();
void shell_trail_record();
bool zombie_blasts_step();
void mosh_toast_and_tips();
bool mine_blasts_step();
bool update_parachutes();
void battle_actions_due();
void perftest_actions_step();
