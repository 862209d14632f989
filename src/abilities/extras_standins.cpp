#include "abilities/extras_standins.h"

void mosh_toast_and_tips() {}
bool update_parachutes() { return false; }
void perftest_actions_step() {}
