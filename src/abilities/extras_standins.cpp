#include "abilities/extras_standins.h"

void mosh_toast_and_tips() {}
bool update_parachutes() { return false; }
void perftest_actions_step() {}
void ground_vehicles_blast(V2, f32, f32) {}
