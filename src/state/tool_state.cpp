/*
 * Reduces the separate mode and gesture flags to one Tool and tells whether a drawing mode or a
 * drag is under way. No answer is stored, so a changed flag shows in the next query.
 */
#include "state/tool_state.h"

#include "state/input_state.h"

Tool_State tool_state;
Gate_Slide gate_slide;
Mine_Brush mine_brush;
Trap_Brush trap_brush;

Tool tool_armed() {
    const Tool_State& s = tool_state;
    // The first match wins. The railgun's aim has to be tested before the sniper, whose test also
    // accepts aiming and would otherwise claim it.
    if (s.zone_draw == Play_Mode::Build) return Tool::SafeZone;
    if (s.call_arms || s.call_arms_drag) return Tool::CallArms;
    if (s.paint) return Tool::Paint;
    if (s.armed != Tool::None) return s.armed;
    if (s.aiming && s.aim_railgun) return Tool::Railgun;
    if (s.sniper || s.aiming) return Tool::Sniper;
    if (s.turret) return s.turret_tool == Tool::None ? Tool::Nest : s.turret_tool;
    if (s.heli) return Tool::Heli;
    if (s.strike || s.strike_drag) {
        // The bound keeps an out-of-range variant from reading past STRIKE_TOOL. Fire is 1 and
        // gives Tool::Firebomb.
        u8 v = (u8)s.strike_variant;
        return v < 8 ? STRIKE_TOOL[v] : Tool::Bomber;
    }
    if (s.evac || s.evac_drag) return s.evac_hold ? Tool::Hold : Tool::Corridor;
    return Tool::None;
}

bool tool_modes_idle() {
    const Tool_State& s = tool_state;
    return !s.wall_tool && !s.gate_tool && !s.upgrade_tool && !s.upgrade_brush && !s.drag_path_armed &&
           !s.drag_path_recording && !s.wall_line && !s.box_select;
}

bool tool_drags_active() {
    const Tool_State& m = tool_state;
    return m.box_select || m.aiming || m.demolish_pick || m.strike_drag || m.evac_drag || m.call_arms_drag ||
           m.paint_stroke || m.drag_path_recording || m.mine_drag || m.trap_drag || m.zone_edge_drag ||
           m.upgrade_drag || m.garrison_drag || m.tower_drag || gate_slide.active || m.spray_active;
}

bool drags_any_active() {
    // A pan or tilt held with another button does not count.
    return tool_drags_active() || ((input.pan_drag || input.tilt_drag) && input.drag_button == 0);
}
