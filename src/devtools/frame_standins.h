// Developer-tool steps of the play frame that come with the performance
// test: each is called in its place in the frame's order and does nothing
// until that work lands.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

void perftest_overlay_draw();  // its in-run overlay
void perftest_confirm();       // the question before a performance test
