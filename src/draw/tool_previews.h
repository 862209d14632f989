// Armed-tool previews, cursors and evac zones: what a tool will do before the
// click lands, and what the orders given will do. The box being dragged for a
// selection, the walls still being built, the reach of the ground vehicle,
// medevac, helicopter, rally or Call to Arms being aimed, the strike
// footprint, the trap brush, the rings where shells in flight will land, the
// rallies in force and the evacuation zones with the one being painted. They
// run in the frame's overlay-builder step and append to line_batch,
// line_batch_alt and tool_circle_batch (draw/overlay.h).
//
// Entry points: tool_preview_overlay, tool_preview_countdown, bomb_aim_preview, shell_landing_rings,
// evac_zones_overlay, rally_rings_overlay, trap_brush_ring. Frame thread.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

void tool_preview_overlay();
// Counts the order marker's frames down (once a frame, after stepping).
void tool_preview_countdown();
void bomb_aim_preview();
void shell_landing_rings();
void evac_zones_overlay();
void rally_rings_overlay();
void trap_brush_ring();
// The ground point under the pointer.
V2 pointer_ground();
