// Armed-tool previews, cursors and evac zones: what a tool will do before the
// click lands, and what the orders given will do. The box being dragged for a
// selection, the walls still being built, the reach of the ground vehicle,
// medevac, helicopter, rally or Call to Arms being aimed, the strike
// footprint, the trap brush, the rings where shells in flight will land, the
// rallies in force and the evacuation zones with the one being painted. They
// run in the frame's overlay-builder step and append to line_batch,
// line_batch_alt and tool_circle_batch (draw/overlay.h).
//
// queued_ability_previews rings the abilities queued to fire; armed_tool_preview
// fills the building a tower tool points at (into fill_batch, from the flat
// ground glow pass or the 3D selection brackets).
//
// Entry points: tool_preview_overlay, tool_preview_countdown, bomb_aim_preview, shell_landing_rings,
// evac_zones_overlay, queued_ability_previews, rally_rings_overlay, trap_brush_ring,
// sel_cells_overlay, garrison_cursor_draw, hover_lines_draw,
// armed_tool_preview, tower_tool_colour, tower_bldg_allowed. Frame thread.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

void tool_preview_overlay();
// Counts the order marker's frames down (once a frame, after stepping).
void tool_preview_countdown();
void bomb_aim_preview();
void shell_landing_rings();
void evac_zones_overlay();
void queued_ability_previews();
void rally_rings_overlay();
void trap_brush_ring();
// The obstacle-grid cells the selected units stand on, and the painted cells
// the trap brush in hand would paint (line batch).
void sel_cells_overlay();
// The garrison tool's cursor ring while planning in click mode.
void garrison_cursor_draw();
// In battle, the pointer's cross on the ground, unless the pointer is over
// the HUD.
void hover_lines_draw();
// The ground point under the pointer.
V2 pointer_ground();
// The colour of a roof tower tool (Sniper, Nest, Railgun, the mortar
// family), opaque; 0 for other tools.
u32 tower_tool_colour(Tool t);
// Whether the tower tool may go on building b: a placed tower being dragged
// there, or the building can take one.
bool tower_bldg_allowed(i64 b);
// Planning: the building under a tower tool filled in the tool's colour, or
// red when it cannot take the tower.
void armed_tool_preview();
