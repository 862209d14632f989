/*
 * Works out what the cursor may grab on the play screen and carries the gate slide through its
 * life. gate_drag_begin measures the wall and stores the allowed range and grab offset in
 * gate_slide, and gate_drag_update then moves the gate within that range until the slide is reset.
 * Positions along a wall are single distances from its start, so the sliding limits are plain
 * interval arithmetic. A separate timed step lets go of drags whose button release never arrived.
 */
#include "input/drags.h"

#include <algorithm>
#include <vector>

#include "audio/sfx.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "platform/app.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "input/drag_paint.h"
#include "input/hover.h"
#include "state/bldg_at_point.h"
#include "input/hud_hit.h"
#include "state/selection.h"
#include "install/install.h"
#include "state/tool_state.h"
#include "campaign/replay_queue.h"
#include "campaign/undo.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "menus/settings_screen.h"
#include "menus/tweak.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/view_tilted.h"
#include "text/text_measure.h"
#include "sim/grids.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "zones/safezone.h"
#include "zones/zone_shape.h"
#include "zones/safezone_lasso.h"
#include "zones/zoneland.h"

// ---- the bridge under the cursor ----

i64 hover_bridge_cell() {
    Game_State gs = game_status.game_state;
    if (gs != Game_State::Planning && gs != Game_State::Playing) return -1;
    if (camera_intro.running || dev_state.cinematic) return -1;
    if (ingame_menu_open || settings_screen.open || confirm_modal.open || tweak_state.open) return -1;
    if (buildings.bridge.empty() || !bridge_bits_valid(&buildings)) return -1;
    const Tool_State& m = tool_state;
    if (tool_armed() != Tool::None || m.gate_tool || m.wall_tool || m.upgrade_brush) return -1;
    if (input.pan_drag || m.box_select || m.drag_path_recording) return -1;
    if (view_tilted()) return -1;
    // Walls and gates take the cursor before bridges, so their hover picks must be taken earlier
    // in the frame. Zones do so only while planning.
    if (hover_state.wall_hovered != -1 || hover_state.gate_hovered != -1) return -1;
    if (gs == Game_State::Planning && hover_state.zone_hovered != -1) return -1;
    if (mouse_over_hud(input.mouse_pos)) return -1;
    // A queued call-in's label under the cursor takes the click (it cancels the call-in).
    if (replay_action_at_cursor(input.mouse_pos) >= 0) return -1;
    V2 p = screen_pick_point(input.mouse_pos);
    if (bldg_at_point(p) >= 0) return -1;
    // The reach is ten pixels at the current zoom, so 5 on the ground at zoom 2.
    return bridge_cell_near(p, 10 / std::max(camera.zoom, 0.0001f));
}

// ---- the gate slide ----

// Half the gate's band along the wall, clipped to the wall's extent.
static f32 gate_half_band(f32 t, f32 w, f32 wall_min, f32 wall_max) {
    // A gate centred more than 0.5 beyond the wall has no band. Otherwise the band is cut at the
    // wall's ends: t = 1 and w = 2 on a wall from 0 to 10 covers 0 to 3 and returns 1.5.
    if (t < wall_min - 0.5f || t > wall_max + 0.5f) return 0;
    f32 lo = std::max(t - w, wall_min), hi = std::min(t + w, wall_max);
    return hi > lo ? (hi - lo) * 0.5f : 0;
}

// With s = 10, w = 2, a wall from 0 to 20 and a neighbour at 15, the ends allow 1.5 to 18.5. The
// two half bands make a gap of 4, so the result is 1.5 to 11.
Gate_Range gate_slide_range(f32 s, f32 w, f32 wall_min, f32 wall_max, std::span<const f32> others) {
    Gate_Range r = {wall_min + w - 0.5f, wall_max - w + 0.5f};
    if (r.min > r.max) r = {s, s};
    f32 own = gate_half_band(s, w, wall_min, wall_max);
    for (f32 t : others) {
        f32 gap = gate_half_band(t, w, wall_min, wall_max) + own;
        if (t > s) r.max = std::min(r.max, t - gap);
        else r.min = std::max(r.min, t + gap);
    }
    // A gate already outside its limits, for example one too close to a neighbour, is pinned in
    // place instead of jumping.
    if (s < r.min || s > r.max) r = {s, s};
    return r;
}

// A wall as a line: a position along it is the dot product with dir measured from start, and min
// and max use that same measure.
struct Wall_Line {
    V2 start, dir;
    f32 min, max;
};

static bool wall_measure(i64 wall, Wall_Line* out) {
    // When this returns false, the output may be unset and must not be read.
    return wall >= 0 && barricade_extent(wall, &out->start, &out->dir, &out->min, &out->max);
}

bool gate_drag_begin(V2 pick, V2 ground, V2 screen) {
    std::vector<V2>& gates = gate_plan.gate_spots;
    if (game_status.app_mode != App_Mode::Play || game_status.game_state != Game_State::Planning) return false;
    if (gates.empty() || !zone_state.draft.empty() || tool_state.zone_draw == Play_Mode::Build || hover_blocked()) return false;
    i64 g = gate_nearest(pick);
    if (g < 0 || g >= (i64)gates.size()) return false;
    i64 wall = barricade_id_near(&buildings, gates[g]);
    Wall_Line line;
    if (!wall_measure(wall, &line)) return false;
    f32 w = std::max(config.gate_width, 0.5f) * 0.5f;
    f32 s = v2_dot(gates[g] - line.start, line.dir);
    std::vector<f32> others;
    for (i64 i = 0; i < (i64)gates.size(); i++)
        if (i != g && barricade_id_near(&buildings, gates[i]) == wall) others.push_back(v2_dot(gates[i] - line.start, line.dir));
    Gate_Range r = gate_slide_range(s, w, line.min, line.max, others);
    // The grab offset keeps the gate from jumping to the cursor: a gate at 10 pressed at 10.4
    // stores 0.4, and moving the cursor to 12.4 puts it at 12. The range is fixed here for the
    // whole slide.
    gate_slide = Gate_Slide{true, g, wall, screen, gates[g], v2_dot(ground - line.start, line.dir) - s, r.min, r.max};
    return true;
}

void gate_drag_update() {
    if (!gate_slide.active) return;
    std::vector<V2>& gates = gate_plan.gate_spots;
    Wall_Line line;
    // The wall or gate may be gone, or planning over, since the slide began; the slide is then
    // dropped and the gate stays where it is.
    if (!wall_measure(gate_slide.wall, &line) || gate_slide.gate < 0 || gate_slide.gate >= (i64)gates.size() ||
        game_status.game_state != Game_State::Planning) {
        gate_slide = Gate_Slide{};
        return;
    }
    f32 s = v2_dot(screen_to_ground(input.mouse_pos) - line.start, line.dir) - gate_slide.grab;
    s = std::clamp(s, gate_slide.min, gate_slide.max);
    V2 pos = line.start + line.dir * s;
    V2& gate = gates[gate_slide.gate];
    // Marked dirty only on a real move, so a resting cursor causes no rework.
    if (!(pos == gate)) {
        gate = pos;
        gate_plan.gates_dirty = true;
    }
}

// ---- drags ----

void stuck_drag_release(f64 now) {
    // A stamp of zero means no release is pending.
    if (input.stuck_drag_stamp == 0 || now - input.stuck_drag_stamp < STUCK_DRAG_SECONDS) return;
    input.stuck_drag_stamp = 0;
    // Only button 0 lets go of the camera here; a pan held with another button goes on.
    if (input.drag_button == 0) input.pan_drag = input.tilt_drag = false;
    if (!tool_drags_active()) return;
    tool_drags_clear();
    // The spray's end must not take a camera pan still held with another button for its own.
    bool pan = input.pan_drag;
    input.pan_drag = false;
    spray_end();
    input.pan_drag = pan;
}

