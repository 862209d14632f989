// The tool in hand: one record of separate mode and gesture fields (at most
// one mode field is set after any arming), and the rule that derives the
// armed Tool from them. Arming, toggling and disarming are
// input/tool_state.h's.
// The mine and trap brushes' strokes and the gate slide are gestures of the
// same record's kind; tool_drags_active and drags_any_active read them all.
// Entry points: tool_state, tool_armed (many times a frame), tool_modes_idle,
// tool_drags_active, drags_any_active, mine_brush, trap_brush, gate_slide.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/game_status.h"
#include "core/tools.h"
#include "core/vec2.h"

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

    // Gestures under way (a gate drag is gate_slide, input/drags.h).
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

// The strike tools in the order of Bomb_Variant.
constexpr Tool STRIKE_TOOL[8] = {Tool::Bomber, Tool::Firebomb, Tool::Stungas, Tool::Missile,
                                 Tool::Cure,   Tool::Nuke,     Tool::Cluster, Tool::AC130};

// The Tool in hand (None while only a planning toggle is on).
Tool tool_armed();
// True when none of the free drawing modes is on (the wall, gate and upgrade
// toggles, the upgrade brush, a drag path, a wall line or a box selection).
bool tool_modes_idle();

// A gate being slid along its wall while planning.
struct Gate_Slide {
    bool active = false;
    i64 gate = -1;            // index in the gate list
    i64 wall = -1;            // barricade id
    V2 screen = {0, 0};       // where the press was, UI units
    V2 start_pos = {0, 0};    // the gate's position when the slide began
    f32 grab = 0;             // the grab point's offset along the wall from the gate
    f32 min = 0, max = 0;     // where along the wall the gate may go
};
extern Gate_Slide gate_slide;

// The stroke of the mine brush (input/mine_paint.h paints it).
struct Mine_Brush {
    Tool tool = Tool::None;  // Mine or ChemMine, taken at the press
    f32 held = 0;            // real seconds the button has been held in this stroke
    f32 accumulator = 0;     // tries owed, at most 4
    bool stopped = false;    // a payment was refused: nothing more until the next press
};
extern Mine_Brush mine_brush;

// The stroke of the trap brush (input/trap_paint.h paints it).
struct Trap_Brush {
    bool erase = false;    // Shift was held at the press
    bool stopped = false;  // a cell could not be paid: nothing more until the next press
    V2 centre{};           // world metres: where the last dab was painted
};
extern Trap_Brush trap_brush;

// A tool's drag under way: a box, an aim, a pick, a strike, corridor or call
// drag, a stroke, a path, a brush, a corner drag, a gate slide or the spray.
bool tool_drags_active();
// The same, or a camera pan or tilt held with the left button.
bool drags_any_active();
