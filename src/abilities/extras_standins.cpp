#include "abilities/extras_standins.h"

bool update_bomber() { return false; }
bool update_bomb_falls() { return false; }
bool nuke_update() { return false; }
bool perks_tick() { return false; }
bool fuel_update() { return false; }
void fallen_topple_try() {}
bool topple_update() { return false; }
bool buildings_bridge_collapse_step() { return false; }
bool blast_lists_step() { return false; }
void shell_trail_record() {}
bool zombie_blasts_step() { return false; }
void mosh_toast_and_tips() {}
bool mine_blasts_step() { return false; }
bool update_parachutes() { return false; }
void battle_actions_due() {}
void perftest_actions_step() {}
