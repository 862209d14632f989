// Stand-in for the per-tick battle step whose work comes with its own
// feature: the performance test's actions. It is called in its place by
// tick_extras, does nothing and reports no change.
// Entry point: perftest_actions_step.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

void perftest_actions_step();
