#include "input/frame_standins.h"

Hover_Picks hover_picks;

void update_spray(f32) {}
void mine_paint_drag(f32) {}
void trap_paint_drag() {}
void garrison_brush_drag() {}
void tower_brush_drag() {}
void paint_brush_drag() {}
void undo_track() {}
void selection_check() {}
void hover_unit_3d() {}
i64 hover_wall_part() { return -1; }
i64 hover_zone() { return -1; }
i64 hover_building() { return -1; }

void undo_reset_boards() {}

void tool_state_flags_clear() {}
void selection_clear() {}
