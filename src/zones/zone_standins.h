// Stand-ins for the planning side of safe zones and walls, until their
// subsystem is built: the lasso draft the event handler reads, the
// zone-data-changed flag, and the clicks and wall measures the shell calls.
// The clicks find nothing to draw on; the wall measures find no wall.
// Entry points: safezone_draft, safezone_data_changed, safezone_draft_click,
// safezone_draft_finish, safezone_edge_drag_begin, gate_tool_click,
// wall_line_click, wall_seg_nearest, wall_seg_extent; the play frame's zone
// steps safezone_refresh, safezone_civilians_tick, ammo_floats_advance,
// wall_seg_under_cursor, draw_zone_fill, zone_walls_draw, zone_readout_draw,
// ammo_out_labels_draw (they do nothing and draw nothing yet).
#pragma once
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"

// The safe-zone lasso being drawn.
struct Safezone_Draft {
    bool mode = false;          // the lasso tool is on
    std::vector<V2> corners;
};
extern Safezone_Draft safezone_draft;
// Set by every zone or gate edit so that the derived zone data is rebuilt.
extern bool safezone_data_changed;
// A zone edge is being dragged with the safe-zone tool.
extern bool safezone_edge_dragging;

void safezone_draft_click(V2 ground);
void safezone_draft_finish();
// Starts dragging the zone edge under the cursor; true when it started.
bool safezone_edge_drag_begin(V2 ground, V2 ui);
void gate_tool_click(V2 ground);
void wall_line_click(V2 ground);
// The gate nearest the point within pick reach, or -1.
i64 wall_seg_nearest(V2 p);
// The wall's start, unit direction and extent along it; false when it
// cannot be measured.
bool wall_seg_extent(i64 barricade, V2* start, V2* dir, f32* min, f32* max);

// The play frame's zone steps.
void safezone_refresh();          // the derived zone data, when the zones changed
void safezone_civilians_tick();   // civilians counted inside the zones
void ammo_floats_advance(f32 dt); // the floating out-of-ammo labels
i64 wall_seg_under_cursor();      // the gate under the cursor, or -1
void draw_zone_fill(const Mat4& mvp);
void zone_walls_draw(const Mat4& mvp);  // the zones' walls standing in the deep view
void zone_readout_draw();
void ammo_out_labels_draw();

// At close: the safe zones reset, then their data freed (no zone is held yet).
void safezone_reset();
void safezone_free();
// A new or restored world: the out-of-ammo labels emptied, and the cached
// land measure of the zones marked stale (none is kept yet).
void ammo_labels_clear();
void zone_land_stale();
