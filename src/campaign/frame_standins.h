// Campaign steps of the play frame that come with the co-op progress line:
// each is called in
// its place in the frame's order and does nothing until that work lands.
// The frame loop's campaign steps besides: the stage's flags (none are kept
// yet), and the frees of the campaign data at close (real).
// Entry points: the procedures below.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

void coop_hud_line();             // the co-op progress text

// At close: the scenario list, the campaign, the plan snapshots, the progress
// record and the menu's progress list.
void campaign_data_free();
