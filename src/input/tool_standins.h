// Stand-ins for the player tools, until their subsystem is built: the tool
// mode and drag flags that the shell reads and clears, and the procedures the
// event handler hands key actions and clicks to. Each procedure does the
// least its callers rely on: bind_act holds the camera keys, shows or
// hides the toolbar and runs RETRY (or asks first in a running battle); the others find
// nothing to arm, place, cancel or click, and say so by their results.
// Entry points: tool_modes, bind_act, tool_armed, tool_select, cancel_pressed,
// delete_pressed, mouse_over_hud, hud_click, right_pressed, tool_click,
// commit_paint, spray_end, drag_path_extend, the brush and paint
// beginnings, tower_site_check, tower_click, demolition_click, hover_blocked.
#pragma once
#include <string_view>
#include <vector>

#include "config/keybinds.h"
#include "core/base.h"
#include "core/game_status.h"
#include "core/tools.h"
#include "core/vec2.h"

// A roof-tower site being dragged out (upgrade tool, railgun).
struct Site_Drag {
    bool active = false;
    i64 building = -1;
    V2 building_pos = {0, 0};
    V2 pick = {0, 0};
    V2 screen = {0, 0};
    bool railgun = false;
};

struct Tool_Modes {
    Play_Mode zone_draw = Play_Mode::Command;  // Build while the Safe Zone tool draws a new zone
    // Modes armed without a Tool.
    bool drag_path_armed = false;   // a drag-path tool: the next left press records a path
    bool upgrade_tool = false;
    bool upgrade_brush = false;
    bool gate_tool = false;
    bool wall_line_tool = false;
    bool roof_tower_tool = false;
    bool hold_placing = false;      // evac Hold placement
    bool hold_second_mode = false;
    bool corridor_placing = false;  // evac Corridor placement
    bool strike_aiming = false;
    bool paint_placement = false;   // towers and garrisons are painted with a brush
    // Drags and what they hold.
    bool drag_path_recording = false;
    std::vector<V2> drag_path;
    Site_Drag site_drag;
    bool upgrade_brush_drag = false;
    i64 demolition_target = -1;
    bool hold_centre_set = false;
    V2 hold_centre = {0, 0};
    f32 hold_radius = 60;           // metres, 10..400
    bool corridor_start_set = false;
    V2 corridor_start = {0, 0};
    bool strike_aim_set = false;
    V2 strike_aim = {0, 0};
    u64 strike_seed = 0;
    bool mine_paint = false;
    bool trap_paint = false;
    bool garrison_brush = false;
    bool tower_brush = false;
    bool spray_active = false;
    bool box_select = false;
    V2 box_ground = {0, 0};
    V2 box_screen = {0, 0};
};
extern Tool_Modes tool_modes;

// A pressed binding's action; the camera keys are held in the input state.
void bind_act(Bind b, bool repeat);
Tool tool_armed();
void tool_select(Tool t);
// Cancels what can be cancelled; false when there was nothing.
bool cancel_pressed();
void delete_pressed();
bool mouse_over_hud(V2 pos);
void hud_click(V2 pos, bool right);
// A right or middle click in the world; true when it gave an order.
bool right_pressed(i32 button, V2 pos, bool shift);
void tool_click(Tool t, V2 point);
void commit_paint(V2 pos);
void spray_end();
void drag_path_extend(V2 ground, bool force);
void demolition_click(V2 pick);
void garrison_brush_begin(V2 pick, V2 ground);
void tower_brush_begin(V2 pick, V2 ground);
void paint_brush_begin(V2 pick, V2 ground);
void mine_paint_begin();
void trap_paint_begin(bool shift);
// The building under the point that may take a roof tower, or -1.
i64 tower_site_check(V2 pick);
void tower_click(V2 pick, Tool tower);
bool hover_blocked();
// The selected safe zones: how many, the first, and emptying the selection
// (no zone can be selected yet).
i64 zones_selected_count();
i64 zone_selected_first();
void zone_selection_clear();
// A refusal told beside a world point, with the deny sound.
void place_error(std::string_view key, V2 at);
