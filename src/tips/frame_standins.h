// Tutorial, tips and assist steps of the play frame that come with their
// panels: each is called in its place in the frame's order and does nothing
// until that work lands (the text flushes draw nothing, for nothing queues
// text on their layers yet).
// Entry points: the procedures below, tut_seen_state.
#pragma once
#include "core/base.h"
#include "core/game_status.h"

// The game state the tutorial compares against, stored by the frame while a
// performance test runs.
extern Game_State tut_seen_state;

void tut_snapshot();             // the counters the tutorial's steps compare against
void tut_update(f32 dt);         // the tutorial's steps
void assist_change_notice();     // the developer notice after the assist level moved
void map_welcome_check();        // the pending map welcome, once play is idle
void tips_recheck(f32 dt);       // the debrief tips the player has dealt with
void tut_draw();
void tips_draw();
void tips_text_flush();
void tut_text_flush();
