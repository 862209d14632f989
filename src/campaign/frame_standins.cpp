#include "campaign/frame_standins.h"

void unlock_notice_pop(f32) {}
void planning_idle_timer(f32) {}
void unlock_popup_draw() {}
void coop_hud_line() {}
void replay_queue_draw() {}
