// HUD steps of the play frame that come with later work: each is called in
// its place in the frame's order and draws nothing yet.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"

void horde_timer_draw();  // the stalled-horde countdown, after the battle stats
