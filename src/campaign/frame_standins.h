// Campaign steps of the play frame that come with the unlock notices, the
// idle timer, the co-op progress line and the replay queue: each is called in
// its place in the frame's order and does nothing until that work lands.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"

void unlock_notice_pop(f32 dt);   // the next queued unlock notice
void planning_idle_timer(f32 dt); // the game-flow step after idle planning
void unlock_popup_draw();         // the unlock reveal popup
void coop_hud_line();             // the co-op progress text
void replay_queue_draw();         // the queued replay actions
