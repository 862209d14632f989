// Hover picking: what the cursor is over each frame without a click (a gate,
// a wall part, a safe zone, the building the armed tool asks about, a special
// building, a bridge cell, a placed unit), for the highlights and rings on
// the map, the tooltips and the next frame's input; the guard that switches
// hover off while anything else owns the mouse; the weakest wall part of the
// hovered zone; the units whose ranges show the alternate way.
// The records are state/hover_state.h's, the weakest wall part
// zones/wall_weakest.h's; the rules and the drawing read the hovered zone
// there, and what screen_hover_take writes for them (over the HUD, the
// upgrade tool's tower, the alternate ranges).
// Entry points: hover_picks_take (the frame, once), screen_hover_take,
// hover_blocked, hover_wall_part, hover_zone, gate_under_cursor,
// hover_unit_3d, unit_at_point_2d, hover_building, gate_tool_preview,
// range_alt_units.
// Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"
#include "state/hover_state.h"


// The frame's pickers after the unit pick, in their order.
void hover_picks_take();
// Writes screen_hover for the pointer now (the play frame's, twice).
void screen_hover_take();
// The wall and zone hovers' guard: no walls, a tool armed, a screen over the
// play view, a gesture under way, a tilted view or the cursor over the HUD.
bool hover_blocked();
// Only a screen over the play view or a gesture under way (drags, strokes,
// camera pan or tilt, the gate, wall and upgrade tools): the building card
// asks no more, since a roof unit's tool in hand still wants it.
bool hover_gesture_blocked();
i64 hover_wall_part();
i64 hover_zone();
// The gate a click would pick while planning, or -1 while hovering is blocked.
i64 gate_under_cursor();
void hover_unit_3d();
i64 unit_at_point_2d(V2 world);
i64 hover_building();
// The gate and upgrade tools' hover guard: planning, no menu, no camera intro
// or tilt, the cursor clear of the HUD and of an open dialog's panel.
bool tool_hover_free();
// While the gate tool is on: whether a gate would go under the cursor, and where.
bool gate_tool_preview(V2* at);
// The units of kind k whose ranges show the alternate way (the hovered and
// selected ones draw their own rings); a list reused by the next call.
const std::vector<i64>& range_alt_units(Kind k);
