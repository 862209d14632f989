// Campaign steps of the play frame that come with the co-op progress line:
// each is called in
// its place in the frame's order and does nothing until that work lands.
// The frame loop's campaign steps besides: the co-op money flags of the
// money-share step, the stage's flags (none are kept yet), and the frees of
// the campaign data at close (real).
// Entry points: the procedures below, stage_money_book.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

void coop_hud_line();             // the co-op progress text

struct Stage_Money_Book {
    bool coop_flags[2] = {};  // the co-op money flags; the first holds the host's savings scale at 1
};
extern Stage_Money_Book stage_money_book;

// At close: the scenario list, the campaign, the plan snapshots, the progress
// record and the menu's progress list.
void campaign_data_free();
