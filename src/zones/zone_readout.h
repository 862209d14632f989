// The zone readout at the top of the planning screen: the coverage line
// (land against the land cap) and the readout line (the civilians the zones
// shelter against the bronze badge's need, the zone groups against the
// limit; with a lasso open, what the drawn zone would shelter).
//
// Entry points: safezone_draft_pct, zone_readout_draw, zone_readout_box.
#pragma once
#include <string>

#include "core/base.h"
#include "state/money_text.h"

// The readout line and its colour.
void safezone_draft_pct(u8 colour[3], std::string* text);
// Draws both lines, centred, while planning in play.
void zone_readout_draw();
// The dark box behind the readout's lines as they read now; false while no
// box is shown (outside planning in play, or under the in-game menu). The
// panels near the top of the screen stand clear of it.
bool zone_readout_box(Hud_Box* box);
