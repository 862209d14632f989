#include "zones/zone_standins.h"

Safezone_Draft safezone_draft;
bool safezone_data_changed = false;
bool safezone_edge_dragging = false;

void safezone_draft_click(V2) {}
void safezone_draft_finish() {}
bool safezone_edge_drag_begin(V2, V2) { return false; }
void gate_tool_click(V2) {}
void wall_line_click(V2) {}
i64 wall_seg_nearest(V2) { return -1; }
bool wall_seg_extent(i64, V2*, V2*, f32*, f32*) { return false; }
void safezone_refresh() {}
void safezone_civilians_tick() {}
void ammo_floats_advance(f32) {}
i64 wall_seg_under_cursor() { return -1; }
void draw_zone_fill(const Mat4&) {}
void zone_walls_draw(const Mat4&) {}
void zone_readout_draw() {}
void ammo_out_labels_draw() {}

void safezone_reset() {}
void safezone_free() {}
void ammo_labels_clear() {}
void zone_land_stale() {}
