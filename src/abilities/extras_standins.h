// Stand-ins for the per-tick battle steps whose abilities and effects come
// with their own work: the mosh-pit toast and the performance test's actions.
// Each is called in its place by tick_extras, does nothing and reports no change.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

void mosh_toast_and_tips();
void perftest_actions_step();
