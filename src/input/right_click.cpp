/*
 * Answers a press by trying one use after another and stopping at the first that takes it: taking
 * back a step, editing a zone's outline, then orders to the selection. An order gathers officers
 * as unit rows and vehicles as refs, joins their positions in one list and shifts them all by one
 * offset. Positions and directions are written straight into the shared units and vehicles
 * records. The selection holds unit ids, so each order looks up their current rows again.
 */
#include "input/right_click.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "campaign/sesslog_records.h"
#include "audio/sfx.h"
#include "config/keybinds.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "input/selection.h"
#include "input/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "sim/guns.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"
#include "zones/zone_shape.h"

namespace {

// The selected vehicles on the map: the planning helicopters, the focused
// vehicle and those a box picked, each once.
std::vector<Sel_Ref> selected_vehicles() {
    const Selection& s = selection;
    std::vector<Sel_Ref> refs;
    auto add = [&](Sel_Ref r) {
        // sel_ref_pos doubles as the test that the ref stands on the map. The search keeps a
        // helicopter found in both helis and refs from counting twice in the group's mean.
        V2 at;
        if (sel_ref_pos(r, &at) && std::find(refs.begin(), refs.end(), r) == refs.end()) refs.push_back(r);
    };
    for (i64 h : s.helis) add(Sel_Ref{Deploy_Kind::Heli, h});
    add(s.focus);
    for (const Sel_Ref& r : s.refs) add(r);
    return refs;
}

// The index is used unchecked, so pass only refs that selected_vehicles let through. An AC130 ref
// carries the run's serial rather than a list index and must not reach these subscripts; it stays
// where it is.
void vehicle_move(const Sel_Ref& r, V2 to) {
    Vehicles& v = vehicles;
    switch (r.kind) {
        case Deploy_Kind::Heli: v.list[(size_t)r.index].pos = to; return;
        case Deploy_Kind::Apc: v.apcs[(size_t)r.index].pos = to; return;
        case Deploy_Kind::Medevac: v.medevacs[(size_t)r.index].pos = to; return;
        case Deploy_Kind::AC130:
        case Deploy_Kind::None: return;
    }
}

// The inner max keeps the upper bound at or above 0, since std::clamp is undefined when the bounds
// cross.
V2 clamp_to_map(V2 p) {
    const V2 w = install_world.world_size;
    return {std::clamp(p.x, 0.0f, std::max(w.x, 0.0f)), std::clamp(p.y, 0.0f, std::max(w.y, 0.0f))};
}

// The selected officers (unit rows).
std::vector<i64> selected_officers() {
    std::vector<i64> rows;
    for (i64 id : selection.units) {
        i64 i = unit_index(id);
        if (i >= 0 && i < units.count && units.kinds[(size_t)i] == Kind::Police) rows.push_back(i);
    }
    return rows;
}

}  // namespace

// The snipers turn at once, dropping any swing still pending.
void aim_selected_snipers(std::span<const i64> ids, V2 p) { sniper_aim(ids, p, 0); }

void aim_selected_railguns(V2 p) {
    for (i64 id : selection.units) {
        i64 i = unit_index(id);
        if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::Nest || unit_payload(i) != Payload::Railgun)
            continue;
        V2 d = p - units.positions[(size_t)i];
        f32 len2 = v2_len2(d);
        // A click on the gun itself gives no direction, so the old one stays. Otherwise d is
        // scaled to length 1: (3, 4) becomes (0.6, 0.8).
        if (len2 <= 0.0001f) continue;
        units.dirs[(size_t)i] = d * (1.0f / std::sqrt(len2));
    }
}

void move_selection_to(V2 p) {
    const std::vector<i64> officers = selected_officers();
    const std::vector<Sel_Ref> refs = selected_vehicles();
    const size_t n = officers.size() + refs.size();
    if (n == 0) return;
    // Officers come first, then vehicles; the write loops below index this list in that order.
    std::vector<V2> from;
    for (i64 i : officers) from.push_back(units.positions[(size_t)i]);
    for (const Sel_Ref& r : refs) {
        V2 at;
        sel_ref_pos(r, &at);
        from.push_back(at);
    }
    V2 mean = {0, 0};
    for (V2 q : from) mean = mean + q;
    // Members at (0, 0) and (10, 0) sent to (25, 5) have the mean (5, 0), so each shifts by (20,
    // 5) and the spacing holds.
    const V2 offset = p - mean * (1.0f / (f32)n);
    // One member pushed out of the play area holds the whole group back.
    const std::vector<V2>& ring = install_world.ring;
    // Fewer than three points enclose nothing, so then just the map clamp applies. The whole group
    // is tested before the first write, so a refusal moves nobody.
    if (ring.size() >= 3)
        for (V2 q : from)
            if (!point_in_ring(ring, q + offset)) {
                place_error(q + offset, "hud.outside_play_area");
                flash_raise(lang_get("hud.outside_play_area"), true);
                return;
            }
    for (size_t k = 0; k < officers.size(); ++k)
        units.positions[(size_t)officers[k]] = bldg_nearest_empty_cell(&buildings, clamp_to_map(from[k] + offset), 128);
    for (size_t k = 0; k < refs.size(); ++k) vehicle_move(refs[k], clamp_to_map(from[officers.size() + k] + offset));
    tool_state.order_marker = p;
    tool_state.order_marker_frames = 30;
}

bool right_pressed(i32 button, V2 screen, bool shift) {
    Tool_State& s = tool_state;
    const i32 code = button == 2 ? KEY_CODE_MOUSE_MIDDLE : KEY_CODE_MOUSE_RIGHT;
    // Cancel first when the Cancel binding is this button.
    if (binds_state.binds[(int)Bind::Cancel].key == code) {
        // Each press takes back one corner; cancel_pressed gets its turn once the draft is empty.
        if (s.zone_draw == Play_Mode::Build && !zone_state.draft.empty()) {
            zone_state.draft.pop_back();
            sfx_play(Sfx::Tool_Cancel);
            return true;
        }
        if (cancel_pressed()) return true;
    }
    if (button == 2) return false;
    // A tool, a toggle or a drag keeps the right button for itself.
    if (s.zone_draw == Play_Mode::Build || s.zone_edge_drag || tool_armed() != Tool::None || s.upgrade_tool ||
        s.gate_tool || s.wall_tool)
        return false;
    if (game_status.game_state != Game_State::Planning) return false;
    const V2 pick = screen_pick_point(screen);
    // Zone editing: the corner under the cursor goes (a standalone wall's
    // end stays, the click still taken), else a corner goes into the zone
    // edge within 10 screen pixels.
    if (zone_state.draft.empty() && !camera.glide_on && !dev_state.cinematic) {
        const V2 ground = screen_to_ground(screen);
        i64 z = -1, c = -1;
        if (safezone_corner_pick(ground, &z, &c)) {
            if (zone_state.zones[(size_t)z].corners.size() != 2) safezone_delete_corner(z, c);
            return true;
        }
        i64 e = -1;
        V2 at{};
        // The reach is in world units, so it shrinks as the zoom grows: at zoom 2 it is 5.
        if (safezone_edge_point_near(ground, 10.0f / std::max(camera.zoom, 0.0001f), &z, &e, &at)) {
            safezone_insert_corner(z, e, at);
            return true;
        }
    }
    // Orders to the selection.
    if (selection.units.empty() && selected_vehicles().empty()) return false;
    // A selected unit of any kind gets this far, so the press counts as used even when there is no
    // officer or vehicle to move.
    sesslog_command(pick);
    if (shift) {
        aim_selected_snipers(selection.units, pick);
        aim_selected_railguns(pick);
    }
    move_selection_to(pick);
    return true;
}
