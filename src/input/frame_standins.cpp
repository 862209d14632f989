#include "input/frame_standins.h"

void mine_paint_drag(f32) {}
void trap_paint_drag() {}
void garrison_brush_drag() {}
void tower_brush_drag() {}
void paint_brush_drag() {}

void tool_state_flags_clear() {}
