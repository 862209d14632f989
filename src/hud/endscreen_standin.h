// Stand-in for the end-of-battle screen's input, until the HUD is built: the
// event handler hands it clicks, the wheel and Enter after a battle, and
// there are no buttons or results list to take them yet.
// Entry points: endscreen_click, endscreen_wheel, endscreen_act.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The end screen's actions.
enum : i32 {
    ENDSCREEN_RETRY = 0,
    ENDSCREEN_NEXT_STAGE = 1,
    ENDSCREEN_TO_MENU = 2,
    ENDSCREEN_SHOW_RESULTS = 3,
    ENDSCREEN_HIDE_RESULTS = 4,
    ENDSCREEN_LEADERBOARD = 5,
};

// A left click at a UI point; true when a button took it.
bool endscreen_click(V2 pos);
// A wheel move over the results list; true when it scrolled.
bool endscreen_wheel(V2 pos, f32 scroll_y);
void endscreen_act(i32 action);
// Shows or hides the end screen's results (there are none to show yet).
void endscreen_results_toggle();
