// What the cursor is over this frame, without a click: the hover picks the
// screens take once a frame (input/hover.h) for the highlights, rings and
// cards that the drawing and the rules read.
// Entry points: hover_state, screen_hover.
#pragma once
#include <array>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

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

// What the screens find under the pointer, for the rules and the drawing
// below them: the play frame has the screens write it (input/hover.h:
// screen_hover_take) before its first reader, and again before the world is
// drawn, so it agrees with what the frame shows.
struct Screen_Hover {
    bool over_hud = false;   // the mouse lies over the toolbar or a HUD panel
    i64 upgrade_tower = -1;  // the placed tower the upgrade tool points at, or -1
    bool box_candidates = false;  // a box drag would find something to select (always in planning)
    bool gate_preview = false;  // the gate tool would put a gate under the cursor, at gate_preview_at
    V2 gate_preview_at{};
    // Per Kind: the units whose ranges show the alternate way (the hovered
    // and selected ones draw their own rings).
    std::array<std::vector<i64>, KIND_COUNT> range_alt;
};
extern Screen_Hover screen_hover;
