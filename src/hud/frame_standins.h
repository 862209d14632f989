// HUD steps of the play frame that come with later work: each is called in
// its place in the frame's order and draws nothing yet. Filled in here as
// the HUD grows.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"

void bstats_rates_tick(f32 dt);  // the battle statistics' rates
void bstats_hover();             // the statistics panel's hover
// Drawn in this order, unless cinematic mode, the camera intro or a performance test:
void bstats_draw();
void horde_timer_draw();
void hud_draw();
void mosh_hint_draw();
