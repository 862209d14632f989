/*
 * Turns the zone state, the selection and the cursor into coloured segments and circles in the
 * overlay batches, rebuilt on each call. append_safezone_lines decides what is hovered, then draws
 * outlines, corner rings and, last, the drag or lasso preview; the two loop functions each serve
 * one building view. Sizes given in pixels pass through px_to_m, so they look the same at any
 * normal zoom. lines_to_alt is a shared switch: code that sets it must clear it again, or later
 * lines would be added under the wrong setting.
 */
#include "draw/zone_lines.h"

#include <algorithm>
#include <vector>

#include "config/config.h"
#include "coop/coop_owned.h"
#include "core/game_status.h"
#include "draw/overlay.h"
#include "state/hover_state.h"
#include "state/tool_state.h"
#include "state/selection.h"
#include "state/dev_state.h"
#include "state/screens_open.h"
#include "draw/bldg_tints.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zone_shape.h"

namespace {

// Alpha is the top byte: 0xFF336699 with alpha 115 becomes 0x73336699.
u32 with_alpha(u32 c, u8 a) { return (c & 0x00FFFFFFu) | (u32)a << 24; }

// The same colour bytes as the over-budget fill in zone_draw.cpp, but with full alpha.
constexpr u32 WARNING = 242u | 77u << 8 | 64u << 16 | 255u << 24;

u32 over_budget() {
    const f32 c[4] = {0.95f, 0.30f, 0.25f, 1.0f};
    return rgba8_pack(c);
}

// Zoom counts pixels per metre, so 8 px at zoom 4 is 2 m. The lower limit keeps a zero zoom from
// dividing by zero.
f32 px_to_m(f32 px) { return px / std::max(camera.zoom, 1e-4f); }

// The closed ring of a record; a two-corner record's one edge twice.
void closed_ring(const std::vector<V2>& c, u32 colour) {
    const size_t n = c.size();
    if (n < 2) return;
    for (size_t i = 0; i < n; i++) add_line(c[i], c[(i + 1) % n], colour);
}

// Projects p onto the line and clamps to the ends: for a = (0,0), b = (10,0) and p = (12,3), t is
// 1.2, clamped to 1, giving (10,0). A zero-length segment gives a.
V2 nearest_on_segment(V2 p, V2 a, V2 b) {
    V2 d = b - a;
    f32 l2 = v2_len2(d);
    f32 t = l2 > 0 ? std::clamp(v2_dot(p - a, d) / l2, 0.0f, 1.0f) : 0.0f;
    return a + d * t;
}

// Needs a draft with at least one corner, because draft.back() is read below;
// append_safezone_lines checks that before calling.
void lasso_preview() {
    const std::vector<V2>& draft = zone_state.draft;
    const u32 edge = rgba8_pack(config.col_safe_zone_edge), faint = with_alpha(edge, 115);
    const u32 c = safezone_draft_red() ? over_budget() : edge;
    for (size_t i = 0; i + 1 < draft.size(); i++) add_line(draft[i], draft[i + 1], c);
    std::vector<V2> ring;
    V2 point{0, 0};
    bool snapped = false;
    const bool closes = safezone_draft_ring(&ring, &point, &snapped);
    if (closes) {
        add_line(draft.back(), point, c);
        closed_ring(ring, faint);
    } else if (ring.size() > draft.size()) {
        // The next and the closing segment are tested separately, so only the one that crosses
        // takes the warning colour.
        add_line(draft.back(), ring.back(), safezone_draft_next_crosses(draft, ring.back()) ? WARNING : c);
        // With one draft corner the ring has two points, and a closing line would only retrace the
        // next segment.
        if (ring.size() > 2) add_line(ring.back(), ring.front(), safezone_draft_close_crosses(ring) ? WARNING : faint);
    }
    lines_to_alt = true;
    for (size_t i = 0; i < draft.size(); i++)
        add_circle(draft[i], px_to_m(i == 0 ? 8.0f : 4.0f), c, i == 0 ? 16 : 12);
    // The ring around the first corner shows where the lasso can be closed. It appears from three
    // corners on, while the cursor adds no corner and does not close the ring.
    if (draft.size() > 2 && !closes && ring.size() == draft.size()) add_circle(draft[0], px_to_m(20), c, 24);
    if (snapped) add_circle(point, px_to_m(20), c, 24);
    lines_to_alt = false;
}

// Every record that shares the dragged corner, moved to the cursor: its ring
// in the edge colour (the edges at the corner in warning when the move is
// refused) and rings on its corners.
void corner_drag_preview(V2 ground, f32 reach_px) {
    const Vertex_Drag& d = vertex_drag;
    std::vector<Corner_Link> links;
    safezone_corner_links(d.zone, d.corner, &links);
    if (links.empty()) return;
    // The move is judged once for all linked records, so one broken ring marks the dragged corner
    // in each of them.
    const bool bad = !safezone_links_problem(links, ground).empty();
    const u32 edge = rgba8_pack(config.col_safe_zone_edge);
    for (const Corner_Link& l : links) {
        std::vector<V2> ring = safezone_moved_ring(l.zone, l.corner, ground);
        const size_t n = ring.size();
        // Two-corner rings pass here, unlike in the preview fill, because an edge can be drawn
        // without an area.
        if (n < 2 || l.corner < 0 || (size_t)l.corner >= n) continue;
        const size_t k = (size_t)l.corner;
        for (size_t i = 0; i < n; i++) {
            // Edge i runs from corner i to i + 1, so corner k touches edges k and k - 1. With n =
            // 4 and k = 0 those are edges 0 and 3.
            const bool at_corner = i == k || (i + 1) % n == k;
            add_line(ring[i], ring[(i + 1) % n], bad && at_corner ? WARNING : edge);
        }
        lines_to_alt = true;
        for (size_t i = 0; i < n; i++)
            add_circle(ring[i], px_to_m(i == k ? reach_px * 0.5f : 3.0f), i == k && bad ? WARNING : edge, 12);
        lines_to_alt = false;
    }
}

}  // namespace

i64 zone_outline_nearest(V2 p, f32 reach, V2* at) {
    i64 best = -1;
    // Starting from the squared reach makes the limit and the best distance one test; an outline
    // exactly at reach still counts. When nothing is found, *at is left as it was.
    f32 best_d2 = reach * reach;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); z++) {
        const std::vector<V2>& c = zones[z].corners;
        // A single corner passes and is measured as a zero-length segment, that is, as a point.
        if (c.size() == 2 || c.empty()) continue;
        for (size_t i = 0; i < c.size(); i++) {
            V2 q = nearest_on_segment(p, c[i], c[(i + 1) % c.size()]);
            f32 d2 = v2_len2(q - p);
            if (d2 <= best_d2) {
                best_d2 = d2;
                best = (i64)z;
                *at = q;
            }
        }
    }
    return best;
}

void append_safezone_lines() {
    if (game_status.game_state != Game_State::Planning) return;
    const u32 sel_col = rgba8_pack(config.col_selection), hover_col = with_alpha(sel_col, 115);
    const Tool armed = tool_armed();
    const bool drafting = !zone_state.draft.empty();
    const bool dragging = vertex_drag.active;
    const bool zone_tools = armed == Tool::None || armed == Tool::SafeZone;
    // No pick while a menu, dialog or the console owns the input.
    const bool may_pick = !drafting && !dragging && !drags_any_active() && camera.tilt <= 0 &&
                          !screen_hover.over_hud && zone_tools && !menu_captures_input() && !dev_state.console_open;
    const std::vector<i64>& selected = selection.zones;
    auto is_selected = [&](i64 z) { return std::find(selected.begin(), selected.end(), z) != selected.end(); };
    const V2 ground = screen_to_ground(input.mouse_pos);
    const f32 reach = safezone_corner_reach_px();
    // Starts from the frame's hovered zone; a corner pick, or failing that an outline pick, may
    // replace it below.
    i64 hovered = hover_state.zone_hovered;
    bool near_point = false;
    V2 near_at{0, 0};
    i64 corner_zone = -1, corner = -1;
    // A pick on a selected zone leaves the hovered one as the frame has it.
    if (may_pick && safezone_corner_pick(ground, &corner_zone, &corner)) {
        if (!is_selected(corner_zone)) hovered = corner_zone;
    } else if (may_pick && armed == Tool::None) {
        // The outline is only tried when no corner was picked and no tool is armed, with a reach
        // of 10 px on screen.
        V2 at;
        i64 z = zone_outline_nearest(ground, px_to_m(10), &at);
        if (z >= 0 && !is_selected(z)) {
            hovered = z;
            near_point = true;
            near_at = at;
        }
    }
    const bool hovered_selected = is_selected(hovered);
    // A selected zone is left to the loop below so it is not outlined twice, and the dragged zone
    // to corner_drag_preview, which draws it at the moved position.
    if (hovered >= 0 && hovered < (i64)zone_state.zones.size() && !hovered_selected && !(dragging && hovered == vertex_drag.zone))
        closed_ring(zone_state.zones[(size_t)hovered].corners, hover_col);
    for (i64 z : selected)
        if (z >= 0 && z < (i64)zone_state.zones.size() && !(dragging && z == vertex_drag.zone))
            closed_ring(zone_state.zones[(size_t)z].corners, sel_col);
    if (near_point) add_circle(near_at, px_to_m(3), sel_col, 12);
    // A corner drag keeps the rings (off the zones it moves); any other tool
    // drag, a box selection among them, puts them away.
    const bool tool_drag = tool_drags_active() && !tool_state.zone_edge_drag;
    if (zone_tools && !drafting && !tool_drag) {
        std::vector<Corner_Link> links;
        // Zones sharing the dragged corner get their rings from corner_drag_preview, so their
        // resting corners are skipped below.
        if (dragging) safezone_corner_links(vertex_drag.zone, vertex_drag.corner, &links);
        lines_to_alt = true;
        for (i64 z : selected) {
            // The selection is checked against the zone count before it is used as an index.
            if (z < 0 || z >= (i64)zone_state.zones.size()) continue;
            bool linked = false;
            for (const Corner_Link& l : links) linked |= l.zone == z;
            if (linked) continue;
            for (V2 c : zone_state.zones[(size_t)z].corners) add_circle(c, px_to_m(reach * 0.5f), sel_col, 16);
        }
        if (corner_zone >= 0) {
            V2 c = zone_state.zones[(size_t)corner_zone].corners[(size_t)corner];
            add_circle(c, px_to_m(reach * 0.5f), sel_col, 16);
            add_circle(c, px_to_m(reach), sel_col, 20);
        }
        lines_to_alt = false;
    }
    if (dragging) corner_drag_preview(ground, reach);
    // may_pick rules out a draft, so this ring shows where a new lasso's first corner would snap.
    if (armed == Tool::SafeZone && may_pick) {
        V2 snap;
        if (safezone_snap_point(ground, &snap)) {
            lines_to_alt = true;
            add_circle(snap, px_to_m(20), rgba8_pack(config.col_safe_zone_edge), 24);
            lines_to_alt = false;
        }
    }
    if (drafting) lasso_preview();
}

void safezone_loops_draw() {
    if (bldg_view != Bldg_View::Classes || zone_state.zones.empty()) return;
    // The glow's own alpha is replaced by 1, so the loops stay opaque whatever the config holds.
    const f32 g[4] = {config.col_safe_zone_glow[0], config.col_safe_zone_glow[1], config.col_safe_zone_glow[2], 1};
    const u32 colour = rgba8_pack(g);
    lines_to_alt = true;
    for (const Safe_Zone& z : zone_state.zones) closed_ring(z.corners, colour);
    lines_to_alt = false;
}

void zone_loops_draw_tinted() {
    if (bldg_view != Bldg_View::Ownership) return;
    lines_to_alt = true;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); z++) {
        const std::vector<V2>& c = zones[z].corners;
        const u32 colour = coop_zone_owned((i64)z, 1.0f);
        // Draws a two-corner zone's edge once, where closed_ring would add it twice.
        if (c.size() == 2) add_line(c[0], c[1], colour);
        else closed_ring(c, colour);
    }
    lines_to_alt = false;
}
