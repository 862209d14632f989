// The zone readout at the top of the planning screen: the coverage line
// (land against the land cap) and the readout line (the civilians the zones
// shelter against the bronze badge's need, the zone groups against the
// limit; with a lasso open, what the drawn zone would shelter).
//
// Entry points: safezone_draft_pct, zone_readout_draw.
#pragma once
#include <string>

#include "core/base.h"

// The readout line and its colour.
void safezone_draft_pct(u8 colour[3], std::string* text);
// Draws both lines, centred, while planning in play.
void zone_readout_draw();
