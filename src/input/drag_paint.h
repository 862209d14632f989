// Drags that end on the left release: the officer paint stroke (selected
// officers spread along a free-hand line), the paratrooper and decoy spray
// (spots laid round the cursor at a rate while the button is held, paid as
// they land, sent as one drop on release), the evacuation corridor and hold
// circle, and commit_paint, the release itself, which ends whichever drag is
// under way in a fixed order or turns the release into a click selection.
// The spray's record and its cancel (abilities/spray.h) and the stroke's
// spread (planning/paint_spread.h) come with this header.
//
// Entry points: commit_paint (the event handler's left release),
// drag_path_extend (mouse moves of a stroke), officer_paint_arm, update_spray
// (first of the frame's drags), spray_begin (the press), evac_tool_arm,
// evac_drag_commit, corridor_price, spray_spot.
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "abilities/spray.h"
#include "planning/paint_spread.h"

constexpr size_t DRAG_PATH_MAX = 4096;

void drag_path_extend(V2 point, bool force);
void officer_paint_arm();
void commit_paint(V2 cursor);
void update_spray(f32 dt_real);
// The press that starts a spray with the Police or Decoy tool.
void spray_begin(Tool t);
// A spot drawn evenly over the disc of that radius round centre (two draws of
// the frame generator), held to the world.
V2 spray_spot(V2 centre, f32 radius);
void evac_tool_arm(bool hold, std::string_view hint);
void evac_drag_commit(V2 from, V2 to);
// The corridor's price: its area in hectares times the area cost, plus the start fee.
f32 corridor_price(f32 width, f32 length);
