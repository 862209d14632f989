// The stage label: while a campaign stage of several is planned, a small box
// at the top right of the play screen says which stage of how many this is,
// stepping down below the zone readout box when the two would overlap. The
// HUD draws the box behind it and keeps its other panels clear of it.
// Entry points: stage_label_shown, stage_label_text, stage_label_rect,
// stage_label_rect_for, stage_label_draw (the frame's HUD pass).
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "state/money_text.h"

// A campaign of at least two stages is planned on the play screen, no menu open.
bool stage_label_shown();
// "Stage n of total".
std::string stage_label_text();
// The label's line y and its box, for a window W UI units wide whose zone
// readout box is zone_box.
f32 stage_label_rect_for(std::string_view text, f32 W, const Hud_Box& zone_box, Hud_Box* box);
// The same for the window and zone readout now.
f32 stage_label_rect(std::string_view text, Hud_Box* box);
void stage_label_draw();
