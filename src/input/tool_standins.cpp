#include "input/tool_standins.h"

#include "campaign/stage_flow.h"
#include "core/game_status.h"
#include "input/toolbar_state.h"
#include "install/stage_start.h"
#include "shell/input_state.h"
#include "shell/view_tilted.h"

Tool_Modes tool_modes;

void bind_act(Bind b, bool repeat) {
    if (b == Bind::ToggleBar && !repeat) toolbar_hidden = !toolbar_hidden;
    if (b == Bind::Retry && !repeat) {
        Game_State gs = game_status.game_state;
        if (gs == Game_State::Won || gs == Game_State::Lost) stage_retry();
        else if (gs == Game_State::Playing && !stage_start_state.hardcore) retry_confirm_open();
        return;
    }
    Cam_Key k;
    switch (b) {
        case Bind::PanUp: k = Cam_Pan_Up; break;
        case Bind::PanDown: k = Cam_Pan_Down; break;
        case Bind::PanLeft: k = Cam_Pan_Left; break;
        case Bind::PanRight: k = Cam_Pan_Right; break;
        case Bind::ZoomIn: k = Cam_Zoom_In; break;
        case Bind::ZoomOut: k = Cam_Zoom_Out; break;
        case Bind::TurnLeft: k = Cam_Turn_Left; break;
        case Bind::TurnRight: k = Cam_Turn_Right; break;
        default: return;
    }
    input.cam_keys_down[k] = true;
}

Tool tool_armed() { return Tool::None; }
void tool_select(Tool) {}
bool cancel_pressed() { return false; }
void delete_pressed() {}
bool mouse_over_hud(V2) { return false; }
void hud_click(V2, bool) {}
bool right_pressed(i32, V2, bool) { return false; }
void tool_click(Tool, V2) {}
void commit_paint(V2) {}
void spray_end() { tool_modes.spray_active = false; }
void drag_path_extend(V2 ground, bool) {
    if (tool_modes.drag_path_recording) tool_modes.drag_path.push_back(ground);
}
void demolition_click(V2) {}
void garrison_brush_begin(V2, V2) {}
void tower_brush_begin(V2, V2) {}
void paint_brush_begin(V2, V2) {}
void mine_paint_begin() {}
void trap_paint_begin(bool) {}
i64 tower_site_check(V2) { return -1; }
void tower_click(V2, Tool) {}
// Of what blocks hover picking only the camera's tilt exists yet; menus,
// panels, drags and armed tools join with the tools.
bool hover_blocked() { return view_tilted(); }
i64 zones_selected_count() { return 0; }
i64 zone_selected_first() { return -1; }
void zone_selection_clear() {}
void place_error(std::string_view, V2) {}
