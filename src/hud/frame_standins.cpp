/*
 * The frame's call to this step returns without drawing anything.
 */
#include "hud/frame_standins.h"

void horde_timer_draw() {}
