/*
 * Decides each frame what lies under the cursor and stores it in hover_state and screen_hover. The
 * picks run in a fixed order because later ones read earlier results: the zone follows the wall,
 * the building yields to a hovered tool, and the bridge yields to gates, walls and zones. Shared
 * guards turn picks off while a screen, gesture, armed tool or the HUD has the cursor. Indices use
 * -1 for nothing hovered.
 */
#include "input/hover.h"

#include <algorithm>
#include <cmath>

#include "campaign/replay.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/bldg_tints.h"
#include "draw/overlay.h"
#include "hud/battle_stats.h"
#include "hud/endscreen.h"
#include "input/brushes.h"
#include "input/hud_hit.h"
#include "planning/placed_units.h"
#include "input/selection.h"
#include "input/tool_state.h"
#include "input/world_press.h"
#include "menus/confirm.h"
#include "state/menu_status.h"
#include "menus/settings_screen.h"
#include "menus/tweak.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "state/camera_motion.h"
#include "sim/placed_units.h"
#include "state/camera_view.h"
#include "input/drags.h"
#include "state/input_state.h"
#include "state/view_tilted.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "zones/gate.h"
#include "zones/safezone.h"

void hover_picks_take() {
    Hover_State& h = hover_state;
    // During a slide the held gate stays hovered even when the cursor leaves it. A hovered gate
    // also suppresses the wall pick.
    h.gate_hovered = gate_slide.active ? gate_slide.gate : gate_under_cursor();
    h.wall_hovered = h.gate_hovered < 0 ? hover_wall_part() : -1;
    h.zone_hovered = hover_zone();
    // In battle the zone was taken from the wall part; the wall itself is not hovered.
    if (game_status.game_state == Game_State::Playing) h.wall_hovered = -1;
    h.tool_hovered = tool_hover_index();
    h.building_hovered = hover_building();
    h.bridge_hovered = hover_bridge_cell();
}

void screen_hover_take() {
    Screen_Hover& s = screen_hover;
    s.over_hud = mouse_over_hud(input.mouse_pos);
    s.upgrade_tower = upgrade_hover_tower();
    s.box_candidates = sel_any_candidates();
    s.gate_preview = gate_tool_preview(&s.gate_preview_at);
    for (i64 k = 0; k < KIND_COUNT; ++k) s.range_alt[(size_t)k] = range_alt_units((Kind)k);
}

// ---- the guard ----

// A cinematic, the camera intro or a screen over the play view.
static bool screens_over() {
    if (camera_intro.running || dev_state.cinematic) return true;
    if (ingame_menu_open || settings_screen.open || confirm_modal.open) return true;
    const Game_State gs = game_status.game_state;
    // Once the end screen is hidden, the finished battle can be hovered again.
    if ((gs == Game_State::Won || gs == Game_State::Lost) && !endscreen_state.hidden) return true;
    return dev_state.console_open || tweak_state.open;
}

bool hover_gesture_blocked() {
    if (screens_over()) return true;
    const Tool_State& m = tool_state;
    return m.mine_drag || m.spray_active || m.paint_stroke || m.box_select || input.pan_drag || input.tilt_drag ||
           m.gate_tool || m.wall_tool || m.upgrade_tool || m.trap_drag || m.garrison_drag || m.tower_drag ||
           m.upgrade_drag;
}

bool hover_blocked() {
    // Needs a grid and at least one barricade. This also protects hover_wall_part, which divides
    // by cols.
    if (buildings.cols <= 0 || buildings.barricades.empty()) return true;
    if (tool_armed() != Tool::None) return true;
    if (hover_gesture_blocked()) return true;
    if (view_tilted()) return true;
    if (replay_cursor >= 0) return true;  // over a scheduled re-fire's label
    return mouse_over_hud(input.mouse_pos);
}

// ---- walls and zones ----

i64 hover_wall_part() {
    const Game_State gs = game_status.game_state;
    if (gs != Game_State::Planning && gs != Game_State::Playing) return -1;
    if (hover_blocked()) return -1;
    const Buildings& b = buildings;
    const V2 w = screen_pick_point(input.mouse_pos);
    // The reach is 20 pixels plus half a cell: at zoom 2 with cells of 4 it is 10 + 2 = 12.
    // Distances are compared squared.
    const f32 e = 20 / std::max(camera.zoom, 0.0001f) + 0.5f * b.cell_size;
    f32 best = e * e;
    i64 found = -1;
    for (size_t i = 0; i < b.barricades.size(); ++i) {
        const Barricade& bar = b.barricades[i];
        // Parts still being built cannot be hovered.
        if (bar.build_left > 0) continue;
        for (i64 c : bar.cells) {
            // Cells are numbered row by row: with 100 columns, cell 205 is column 5, row 2, and
            // its centre is (5.5, 2.5) times the cell size.
            const V2 centre = {((f32)(c % b.cols) + 0.5f) * b.cell_size, ((f32)(c / b.cols) + 0.5f) * b.cell_size};
            const f32 d = v2_len2(centre - w);
            // The strict test keeps the first part found when two are equally near.
            if (d < best) {
                best = d;
                found = (i64)i;
            }
        }
    }
    return found;
}

i64 gate_under_cursor() {
    if (game_status.game_state != Game_State::Planning || gate_plan.gate_spots.empty() || hover_blocked()) return -1;
    return gate_nearest(screen_pick_point(input.mouse_pos));
}

i64 hover_zone() {
    const Hover_State& h = hover_state;
    // A hovered wall part names its zone directly, so hover_picks_take must fill wall_hovered
    // before this runs.
    if (h.wall_hovered >= 0 && h.wall_hovered < (i64)buildings.barricades.size())
        return safezone_of_wall(buildings.barricades[(size_t)h.wall_hovered]);
    if (zone_state.zones.empty()) return -1;
    const V2 w = screen_pick_point(input.mouse_pos);
    switch (game_status.game_state) {
        case Game_State::Playing: return hover_blocked() ? -1 : safezone_pick_at(w);
        case Game_State::Won:
        case Game_State::Lost: return -1;
        case Game_State::Planning: break;
    }
    const Tool_State& m = tool_state;
    // Planning lists its own guards instead of using hover_blocked, which refuses when there are
    // no barricades; a zone can thus be hovered before any wall stands.
    if (m.zone_edge_drag || tool_armed() != Tool::None || m.gate_tool || m.wall_tool || m.upgrade_tool ||
        m.box_select || menu_captures_input() || view_tilted() || mouse_over_hud(input.mouse_pos))
        return -1;
    return safezone_pick_at(w);
}

// ---- units and buildings ----

i64 unit_at_point_2d(V2 w) {
    // Ships come before units on buildings.
    const i64 ship = ship_at_point(w);
    return ship >= 0 ? ship : unit_on_bldg_at(w);
}

void hover_unit_3d() {
    Hover_State& h = hover_state;
    h.unit_hovered = -1;
    const Tool_State& m = tool_state;
    if (tool_armed() != Tool::None || ingame_menu_open || m.gate_tool || m.wall_tool || m.upgrade_tool) return;
    if (dev_state.cinematic || camera_intro.running || m.box_select || input.tilt_drag || view_tilted()) return;
    if (game_status.game_state != Game_State::Planning || mouse_over_hud(input.mouse_pos)) return;
    // Brings placed_units up to date before it is walked.
    sync_placed_units();
    const f32 r2 = unit_pick_radius2(1.0f / std::max(camera_window.ui_scale, 0.0001f));
    const Camera_View v = camera_view_build();
    const V2 s = input.mouse_pos;
    f32 best = r2;
    for (i64 i : placed_units) {
        if (i < 0 || i >= units.count) continue;
        const Kind k = units.kinds[(size_t)i];
        // Relies on the order of Kind: only kinds from Sniper through Battleship can be picked.
        if (k < Kind::Sniper || k > Kind::Battleship) continue;
        V2 at;
        if (!unit_screen_point(v, i, &at)) continue;
        // Distance is measured on screen, so the unit drawn nearest the cursor wins. Units without
        // a screen point were skipped above.
        const f32 d = v2_len2(at - s);
        if (d < best) {
            best = d;
            h.unit_hovered = i;
        }
    }
    // With no unit drawn within reach, the pick falls back to the ground position.
    if (h.unit_hovered < 0) h.unit_hovered = unit_at_point_2d(screen_pick_point(s));
}

i64 hover_building() {
    if (game_status.app_mode != App_Mode::Play || bldg_view != Bldg_View::Classes) return -1;
    if (hover_state.tool_hovered != -1 || screens_over() || tool_armed() != Tool::None) return -1;
    if (input.pan_drag || tool_state.box_select || input.tilt_drag || mouse_over_hud(input.mouse_pos)) return -1;
    if (replay_cursor >= 0) return -1;  // over a scheduled re-fire's label
    const i64 b = bldg_at_solid_cell(&buildings, screen_pick_point(input.mouse_pos), bldg_near_point);
    // A building without a class counts as nothing hovered.
    return b >= 0 && bldg_class_of(b) != Bldg_Class::None ? b : -1;
}

// ---- the gate and upgrade tools ----

bool tool_hover_free() {
    if (!game_planning() || ingame_menu_open || camera_intro.running || input.tilt_drag || view_tilted()) return false;
    const V2 p = input.mouse_pos;
    if (mouse_over_hud(p)) return false;
    // An open dialog blocks only its own rectangle, edges included; the map around it stays live
    // for the tools.
    if (confirm_modal.open) {
        const Modal_Layout l = modal_layout();
        if (p.x >= l.x0 && p.x <= l.x1 && p.y >= l.y0 && p.y <= l.bottom) return false;
    }
    return true;
}

bool gate_tool_preview(V2* at) {
    if (!tool_state.gate_tool || !tool_hover_free()) return false;
    return gate_wall_seg_at(screen_pick_point(input.mouse_pos), at);
}

// ---- the alternate ranges ----

const std::vector<i64>& range_alt_units(Kind k) {
    // One list serves all calls, so a returned reference holds its contents only until the next
    // call, whatever the kind. Copy it to keep it.
    static std::vector<i64> list;
    list.clear();
    const bool shown = !camera_intro.running && !dev_state.cinematic;
    // The class view shows all placed units of the kind, and an armed Detonate tool does the same
    // for C4. Otherwise only the highlighted tower's kind and payload pass.
    bool every = shown && (bldg_view == Bldg_View::Classes || (k == Kind::C4 && tool_armed() == Tool::Detonate));
    bool filtered = !every && bstats_state.tower_highlight && bstats_state.tower_kind == k;
    if (!every && !filtered) return list;
    sync_placed_units();
    for (i64 i : placed_units) {
        // The hovered unit is left out here and selected units below, so this list holds only the
        // others.
        if (i < 0 || i >= units.count || units.kinds[(size_t)i] != k || i == hover_state.unit_hovered) continue;
        const i64 id = units.ids[(size_t)i];
        if (filtered && unit_payload(i) != bstats_state.tower_payload) continue;
        if (std::find(selection.units.begin(), selection.units.end(), id) != selection.units.end()) continue;
        list.push_back(i);
    }
    return list;
}
