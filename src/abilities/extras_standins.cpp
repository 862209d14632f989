/*
 * An empty step: calling it changes no state at all.
 */
#include "abilities/extras_standins.h"

void perftest_actions_step() {}
