// The planning brushes of paint place mode: a held left button with the
// Garrison tool garrisons, with a mortar-family or Turret tool puts a roof
// unit on, and with the Upgrade toggle raises one stacking level of, every
// building or placed tower that the brush circle ([paint_brush] radius)
// touches along the cursor's path. Stamps lie half a radius apart; a frame
// paints at most the last 64 of them. Each building or unit is tried once a
// stroke, and only the stroke's first refusal stays on the map as a label.
// Entry points: garrison_brush_begin, tower_brush_begin, paint_brush_begin
// (the presses, from world_press), garrison_brush_drag, tower_brush_drag,
// paint_brush_drag (the play frame, each frame); the release ends a stroke
// (commit_paint); tower_under and upgrade_hover_tower (the upgrade tool's pick);
// admin_toggle_place_mode (the console). The single steps below serve the
// tests. What a brush reaches (the stroke, its stamps, the buildings under
// the circle) is planning/brush_reach.h's and comes with this header.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "planning/brush_reach.h"

// One upgrade stamp: every placed sniper, mortar, garrison or Turret the
// circle touches goes one level up (once a stroke).
void paint_brush_units(V2 c);
void garrison_brush_paint(V2 c);
void tower_brush_paint(V2 c);
// One building, without the stroke's tried list and hush; true when placed.
bool garrison_brush_place(i64 bldg);
bool tower_brush_place(i64 bldg, Tool t);

void garrison_brush_begin(V2 pick, V2 ground);
void tower_brush_begin(V2 pick, V2 ground);
void paint_brush_begin(V2 pick, V2 ground);

void garrison_brush_drag();
void tower_brush_drag();
void paint_brush_drag();

// The placed sniper, mortar, garrison or Turret under the mouse (UI units):
// the latest drawn upgrade price tag holding it whose tower still stands
// under the same id, else the tower on the building under the pick point;
// -1 for none.
i64 tower_under(V2 mouse, V2 pick);
// The placed sniper, mortar, garrison or Turret the upgrade tool points at
// (its price tag of the last frame, else the tower on the building under
// the cursor), or -1: only with the upgrade tool on in planning and the
// cursor on the map.
i64 upgrade_hover_tower();

// The console's "toggle place mode": click and paint swap, saved.
void admin_toggle_place_mode();
