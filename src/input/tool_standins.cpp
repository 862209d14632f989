#include "input/tool_standins.h"
#include "input/tool_state.h"
#include "input/world_press.h"
#include "input/selection.h"

#include "campaign/stage_flow.h"
#include "core/game_status.h"
#include "hud/battle_stats.h"
#include "input/toolbar_state.h"
#include "install/stage_start.h"
#include "shell/input_state.h"
#include "shell/view_tilted.h"
#include "zones/zone_shape.h"

void battleship_cache_invalidate() {}
void evac_tool_arm(bool, std::string_view) {}
void officer_paint_arm() {}
// The release ends a zone corner drag, else an aim, else the selection drag
// (a box or a click).
void commit_paint(V2 pos) {
    if (vertex_drag_release(pos)) return;
    aim_release(pos);
    sel_release(pos);
}
void spray_end() { tool_state.spray_active = false; }
void drag_path_extend(V2 ground, bool) {
    if (tool_state.drag_path_recording) tool_state.drag_path.push_back(ground);
}
void demolition_click(V2) {}
void garrison_brush_begin(V2, V2) {}
void tower_brush_begin(V2, V2) {}
void mine_paint_begin() {}
void trap_paint_begin(bool) {}
