// The map builder's whole frame while the app mode is Editor: the clocks and
// the status toast, the reference image's loader poll, the camera's easing
// and keyboard panning, the water preview's poll, the rebuild of what the
// edits marked stale, the world pass (grid, reference image, map meshes,
// sealed areas, stage veil, line overlays) and the screen pass (the frame of
// bars and panels, the editor's buttons and texts, the dialog box, the toast,
// the saving notice, the confirm dialog; the building types of the map's
// places as labels while the types view is on). Also the test of whether a screen
// point lies on the interface, the grid's steps, and the builder stages' free.
// Entry points: builder_frame, builder_frame_clocks, builder_readout_text,
// editor_type_label_spots, builder_ui_blocks, ed_grid_step, ed_grid_major,
// builder_stages_free.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

void builder_frame(f32 dt);
void builder_stages_free();
// The clock, toast and pan steps of the frame (they draw nothing).
// A test seam: only tests call it; the game does not.
void builder_frame_clocks(f32 dt);
// What the pointer measures: the picture's width or turn while it is sized
// or turned, the Box tool's sides, the length of the next draft segment, or
// the radius of a circle being placed. Empty when nothing is measured.
std::string builder_readout_text();
// A place's type label on the map view: where it stands (UI units) and its text.
struct Ed_Type_Spot {
    V2 at;
    std::string label;
};
constexpr size_t ED_TYPE_SPOTS_MAX = 120;
// The labels of the places in view between the panels for a screen of w x h
// UI units, at most 120, while the types view is on and the zoom is at least
// 1.2 pixels a metre; none otherwise.
std::vector<Ed_Type_Spot> editor_type_label_spots(f32 w, f32 h);
// True when a point (UI units) lies on the editor's interface, not the map.
bool builder_ui_blocks(V2 p);
// The grid's minor step in metres at a zoom (pixels a metre), and the major stride.
f32 ed_grid_step(f32 zoom);
i64 ed_grid_major(f32 step);
