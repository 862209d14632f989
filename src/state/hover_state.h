// What the cursor is over this frame, without a click: the hover picks the
// screens take once a frame (input/hover.h) for the highlights, rings and
// cards that the drawing and the rules read.
// Entry point: hover_state.
#pragma once
#include "core/base.h"

struct Hover_State {
    i64 gate_hovered = -1;      // gate index under the cursor
    i64 wall_hovered = -1;      // wall part (Buildings.barricades) under the cursor
    i64 zone_hovered = -1;      // safe zone under the cursor
    i64 tool_hovered = -1;      // building whose hover card the armed tool asks for
    i64 building_hovered = -1;  // special building under the cursor in the classes view
    i64 bridge_hovered = -1;    // bridge cell under the cursor
    i64 unit_hovered = -1;      // placed unit under the cursor (planning)
};
extern Hover_State hover_state;
