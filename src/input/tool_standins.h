// Stand-ins for the player tools still to come: the procedures the event
// handler hands clicks to and the arming routes of later tools. Each does
// the least its callers rely on: the others find nothing to place or click,
// and say so by their results.
// Entry points: battleship_cache_invalidate, evac_tool_arm,
// officer_paint_arm,
// commit_paint (which ends an aim), spray_end, drag_path_extend, the brush and paint
// beginnings, demolition_click.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "input/selection.h"

// The battleship placement cache is built again on its next use.
void battleship_cache_invalidate();
// Arms the evacuation tool (hold: the Hold zone, else the Corridor) with its hint.
void evac_tool_arm(bool hold, std::string_view hint);
void officer_paint_arm();
void commit_paint(V2 pos);
void spray_end();
void drag_path_extend(V2 ground, bool force);
void demolition_click(V2 pick);
void garrison_brush_begin(V2 pick, V2 ground);
void tower_brush_begin(V2 pick, V2 ground);
void mine_paint_begin();
void trap_paint_begin(bool shift);
