#include "abilities/extras_standins.h"

bool update_bomber() { return false; }
bool update_bomb_falls() { return false; }
bool nuke_update() { return false; }
void mosh_toast_and_tips() {}
bool update_parachutes() { return false; }
void perftest_actions_step() {}
void ground_vehicles_blast(V2, f32, f32) {}
