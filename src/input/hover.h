// Hover picking: what the cursor is over each frame without a click (a gate,
// a wall part, a safe zone, the building the armed tool asks about, a special
// building, a bridge cell, a placed unit), for the highlights and rings on
// the map, the tooltips and the next frame's input; the guard that switches
// hover off while anything else owns the mouse; the weakest wall part of the
// hovered zone; the gate box; the units whose ranges show the alternate way.
// Entry points: hover_state, hover_picks_take (the frame, once), hover_blocked,
// hover_wall_part, hover_zone, hover_zone_weakest, hover_unit_3d,
// unit_at_point_2d, hover_building, gate_box_lines, range_alt_units.
// Frame thread only.
#pragma once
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

// The frame's pickers after the unit pick, in their order.
void hover_picks_take();
// The wall and zone hovers' guard: no walls, a tool armed, a screen over the
// play view, a gesture under way, a tilted view or the cursor over the HUD.
bool hover_blocked();
// Only a screen over the play view or a gesture under way (drags, strokes,
// camera pan or tilt, the gate, wall and upgrade tools): the building card
// asks no more, since a roof unit's tool in hand still wants it.
bool hover_gesture_blocked();
i64 hover_wall_part();
i64 hover_zone();
struct Wall_Weakest {
    i64 wall = -1;
    f32 full_hp = 0;
    f32 health = 0;    // the weakest cell's health (0 inside a breached region)
    i64 cell = -1;
    bool damaged = false;
};
// The weakest wall part of the hovered zone (battle) or of the hovered wall part.
bool hover_zone_weakest(Wall_Weakest* out);
void hover_unit_3d();
i64 unit_at_point_2d(V2 world);
i64 hover_building();
// Adds the gate's box round the gate point to the overlay lines.
void gate_box_lines(V2 gate, const f32 rgb[3]);
// The units of kind k whose ranges show the alternate way (the hovered and
// selected ones draw their own rings); a list reused by the next call.
const std::vector<i64>& range_alt_units(Kind k);
