// The tool in hand: one record of separate mode and gesture fields (at most
// one mode field is set after any arming), the rule that derives the armed
// Tool from them, and the operations that arm, toggle, disarm and cancel
// tools; and the key-binding actions that select tools and run the game's
// other bound actions.
//
// Entry points: tool_state, tool_armed (many times a frame), tool_select
// (toolbar, bindings, console), tool_arm, strike_arm, turret_arm,
// wall_tool_toggle, upgrade_tool_toggle, tool_disarm, tool_disarm_all,
// cancel_pressed, tool_change_sound, tool_tip_once; bind_act, view_toggle.
#pragma once
#include <vector>

#include "config/keybinds.h"
#include "core/base.h"
#include "core/game_status.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "draw/bldg_tints.h"

// The strike a strike tool launches.
enum class Bomb_Variant : u8 { Blast, Fire, Gas, Missile, Cure, Nuke, Cluster, AC130 };

struct Tool_State {
    // Modes: which tool is in hand.
    Tool armed = Tool::None;       // a tool armed by tool_arm; None while a field below carries it
    bool sniper = false;
    bool turret = false;
    Tool turret_tool = Tool::None; // None for the Nest turret, Railgun for the railgun
    bool heli = false;
    bool strike = false;
    Bomb_Variant strike_variant = Bomb_Variant::Blast;
    bool evac = false;
    bool evac_hold = false;        // false: Corridor, true: Hold
    bool call_arms = false;
    bool paint = false;            // the officer paint tool
    Play_Mode zone_draw = Play_Mode::Command;  // Build while the Safe Zone tool draws a new zone
    bool upgrade_tool = false;     // the three planning toggles, not reported by tool_armed
    bool wall_tool = false;
    bool gate_tool = false;
    // Modes of the tools still to come.
    bool drag_path_armed = false;  // a drag-path tool: the next left press records a path
    bool upgrade_brush = false;
    bool hold_second_mode = false;

    // Gestures under way (a gate drag is gate_slide, shell/flash.h).
    bool aiming = false;           // a sniper or railgun pressed onto a roof, being aimed
    bool aim_railgun = false;
    i64 aim_building = -1;
    V2 aim_building_pos = {0, 0};  // the building's position value from the building table
    V2 aim_point = {0, 0};         // world point of the press
    V2 aim_mouse = {0, 0};         // screen point of the press
    bool strike_drag = false;
    V2 strike_start = {0, 0};
    u64 strike_seed = 0;
    bool evac_drag = false;
    V2 evac_start = {0, 0};
    f32 hold_radius = 60;          // metres, 10..400
    bool call_arms_drag = false;
    V2 call_arms_start = {0, 0};
    bool paint_stroke = false;
    bool wall_line = false;        // the first point of a wall line is down
    V2 wall_start = {0, 0};        // that point
    bool dozer_route = false;
    V2 dozer_point = {0, 0};       // where the bulldozer lands, while its route is laid
    bool demolish_pick = false;    // a building picked for demolition, its fall not yet given
    i64 demolish_building = -1;
    V2 demolish_point = {0, 0};
    bool mine_drag = false;
    bool trap_drag = false;
    bool garrison_drag = false;
    bool tower_drag = false;
    bool upgrade_drag = false;
    bool zone_edge_drag = false;
    bool drag_path_recording = false;
    std::vector<V2> drag_path;
    bool spray_active = false;
    bool box_select = false;
    V2 box_ground = {0, 0};
    V2 box_screen = {0, 0};
    V2 order_marker = {0, 0};      // the X where a call or a move order went
    i64 order_marker_frames = 0;   // frames it still shows; the frame counts it down

    // The player's place mode: false = click, true = paint (kept in the settings).
    bool place_paint = false;
};
extern Tool_State tool_state;

// The Tool in hand (None while only a planning toggle is on).
Tool tool_armed();
// True when none of the free drawing modes is on (the wall, gate and upgrade
// toggles, the upgrade brush, a drag path, a wall line or a box selection).
bool tool_modes_idle();
// Arms a tool from the toolbar, a binding, a HUD button or the console.
void tool_select(Tool t);
void tool_arm(Tool t);
void strike_arm(Bomb_Variant v);
void turret_arm(Tool t);
void wall_tool_toggle();
void upgrade_tool_toggle();
// Puts every tool down and ends every gesture (zone_draw and the place mode stay).
void tool_disarm();
// After a called-in ability: tool_disarm, but in sandbox play only the dozer route ends.
void tool_disarm_all();
// The Cancel action; false when there was nothing to cancel.
bool cancel_pressed();
void tool_change_sound(Tool previous);
// The one-time tip of the mines (Mine, also for ChemMine) or the paratroopers (Police).
void tool_tip_once(Tool t);

// A pressed binding's action, with the key-repeat flag.
void bind_act(Bind b, bool repeat);
// The building view switch of two bindings and the toolbar's view button.
void view_toggle(Bldg_View v);
