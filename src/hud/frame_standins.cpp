#include "hud/frame_standins.h"

void bstats_rates_tick(f32) {}
void bstats_hover() {}
void bstats_draw() {}
void horde_timer_draw() {}
void hud_draw() {}
void mosh_hint_draw() {}
