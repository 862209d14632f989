// Tool and selection steps of the play frame that come with later work: each
// is called in its place in the frame's order and does nothing yet (the
// hover picks find nothing). Filled in here as the tools grow.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"

// Drags and brushes, every frame.
void update_spray(f32 dt);
void mine_paint_drag(f32 dt);
void trap_paint_drag();
void garrison_brush_drag();
void tower_brush_drag();
void paint_brush_drag();
// Before stepping.
void undo_track();        // the planning undo stack follows the board
void selection_check();   // the selection panel's single selection still stands
// After stepping.
void hover_unit_3d();     // the unit under the cursor in a deep view

// The frame's hover picks, read by the next frame's input and this frame's
// overlays; the play frame takes them in its world step.
struct Hover_Picks {
    i64 wall_segment = -1;
    i64 wall_part = -1;
    i64 zone = -1;
    i64 tool_index = -1;
    i64 building = -1;
    i64 bridge_cell = -1;
};
extern Hover_Picks hover_picks;
i64 hover_wall_part();    // the wall part cell near the cursor
i64 hover_zone();         // the safe zone under the cursor
i64 hover_building();     // the building that may be inspected

// At close: the undo stack and both plan boards (none are kept yet).
void undo_reset_boards();

// What a new or restored world clears of the tools (no selection or bridge
// pick is held yet).
void tool_state_flags_clear();  // the two tool-state flags and the bridge selections
void selection_clear();
