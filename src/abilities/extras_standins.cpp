#include "abilities/extras_standins.h"

void mosh_toast_and_tips() {}
void perftest_actions_step() {}
