// Tutorial, tips and assist steps of the play frame that come with their
// panels: each is called in its place in the frame's order and does nothing
// until that work lands (the text flushes draw nothing, for nothing queues
// text on their layers yet).
// The early-access welcome panel (init raises it on the menu path) and the
// difficulty choice panel: both frames are the stand-in menu's, and the
// player counts as having chosen a difficulty, until the tips land.
// Entry points: the procedures below, tut_seen_state, welcome_panel. What the
// rules tell the assist is campaign/assist_standins.h's.
#pragma once
#include <string>

#include "core/base.h"
#include "core/game_status.h"
#include "campaign/assist_standins.h"

void assist_change_notice();     // the developer notice after the assist level moved
void map_welcome_check();        // the pending map welcome, once play is idle
void mosh_hint_draw();          // the mosh-pit hint, after the HUD pass

struct Welcome_Panel {
    bool show = false;  // shown over the menu and the globe while set
};
extern Welcome_Panel welcome_panel;

void welcome_panel_draw();
void difficulty_panel_draw();
// The player has not picked a difficulty yet.
bool difficulty_unset();
