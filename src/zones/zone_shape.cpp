// Zone shape editing: the corner drag, inserting and deleting corners, and
// the apply steps that re-lay the walls and settle the money.
//
// Sections: handed zones / picking and dragging / ring rules / edits /
// applying.
#include "zones/zone_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/plan.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/tutorial_state.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "zones/drag_price.h"
#include "zones/fortify.h"
#include "zones/gate.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/wallline.h"
#include "zones/zone_prices.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

// The one corner drag in progress. A begin fills every field, and an end clears just `active`, so
// the other fields mean something while that flag is set.
Vertex_Drag vertex_drag;

namespace {

bool planning() { return game_status.game_state == Game_State::Planning; }

// Screen pixels to metres on the ground: 5 px at zoom 10 is 0.5 m. The floor prevents a division
// by zero.
f32 px_m(f32 px) { return px / std::max(camera.zoom, 1e-4f); }

// Tells the player twice, as a flash message and as an error at the place on the map where the
// edit failed.
void hint_at(V2 p, std::string_view key) {
    std::string_view text = lang_get(key);
    flash_raise(text, false);
    place_error(p, text);
}

void locked_flash() {
    flash_raise(lang_get("hud.ultra.locked"), true);
    sfx_deny();
}

bool zone_ok(i64 z) { return z >= 0 && z < (i64)zone_state.zones.size(); }

V2 clamp_point(V2 p) {
    // NaN is replaced before clamping, since comparisons with it are false and it could slip
    // through a clamp.
    if (std::isnan(p.x)) p.x = 0;
    if (std::isnan(p.y)) p.y = 0;
    return world_clamp(p);
}

}  // namespace

// ---- handed zones ----

bool ultra_zone_locked(i64 z) { return ultra_handed_ring(z) >= 0; }

// Returns where the matching ring starts in the carried corner list, not a zone number, or -1 when
// zone z is not locked. Locks apply during planning in an active campaign run from stage 1 on,
// with ultra_locks set.
i64 ultra_handed_ring(i64 z) {
    if (!planning() || !ultra_locks || !campaign_run.active || campaign_run.stage < 1 || !zone_ok(z)) return -1;
    const std::vector<V2>& c = zone_state.zones[(size_t)z].corners;
    const Plan_Snapshot& h = campaign_run.carried;
    // Carried corners and live corners differ by this offset, so it is added to the live ones
    // before they are compared.
    const V2 offset = install_world.crop_offset;
    size_t at = 0;
    for (i64 len : h.zone_sizes) {
        // A size that is negative or runs past the corner list ends the search, as later rings
        // could no longer be located.
        if (len < 0 || at + (size_t)len > h.zone_corners.size()) break;
        if ((size_t)len == c.size()) {
            // Corners are compared in order, each within 0.1 m (the limit is squared), so one
            // dragged corner is enough to make the ring differ from the handed one.
            bool same = true;
            for (size_t i = 0; i < c.size() && same; ++i)
                same = v2_len2(h.zone_corners[at + i] - (c[i] + offset)) <= 0.010000001f;
            if (same) return (i64)at;
        }
        at += (size_t)len;
    }
    return -1;
}

// ---- picking and dragging ----

f32 safezone_corner_reach_px() {
    // The reach grows with the zoom but is at least 10 px, and the cap cannot push it below that
    // either. A grab of 1.5 m at zoom 20 is 30 px, and a cap of 24 makes it 24.
    f32 r = std::max(config.safezone_corner_grab_m * camera.zoom, 10.0f);
    if (config.safezone_corner_grab_max_px > 0) r = std::min(r, std::max(config.safezone_corner_grab_max_px, 10.0f));
    return r;
}

// Works in screen pixels, so corners are as easy to hit at any zoom or tilt. The results are -1
// when nothing is in reach.
bool safezone_corner_pick(V2 ground, i64* zone, i64* corner) {
    *zone = *corner = -1;
    const Camera_View view = camera_view_build();
    Screen_Point g = view_screen_project(view, ground, 0);
    if (!g.visible) return false;
    const f32 r = safezone_corner_reach_px();
    // In the deep view a corner stands up as a post, and a click anywhere between its foot and its
    // top counts.
    const f32 post = view.deep ? config.view3d_barricade_height : 0.0f;
    f32 best = r * r;
    bool found = false;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); ++z)
        for (size_t i = 0; i < zones[z].corners.size(); ++i) {
            V2 c = zones[z].corners[i];
            Screen_Point foot = view_screen_project(view, c, 0);
            if (!foot.visible) continue;
            V2 top = foot.point;
            if (post > 0) {
                Screen_Point t = view_screen_project(view, c, post);
                if (t.visible) top = t.point;
            }
            f32 d = v2_len2(g.point - seg_nearest(g.point, foot.point, top));
            // Shrinking `best` leaves the nearest corner. On equal distance the later record wins,
            // which decides between zones that share a corner.
            if (d <= best) {
                best = d;
                *zone = (i64)z;
                *corner = (i64)i;
                found = true;
            }
        }
    return found;
}

// Takes the press when nothing else has a claim on it: no open lasso, no gate, wall, upgrade or
// path tool, and no armed tool besides the safe zone one. A false answer leaves the press to the
// caller.
bool safezone_corner_drag_begin(V2 ground, V2 screen) {
    const Tool_State& t = tool_state;
    if (game_status.app_mode != App_Mode::Play || !planning() || !zone_state.draft.empty()) return false;
    if (t.gate_tool || t.wall_tool || t.upgrade_tool || t.drag_path_armed) return false;
    Tool armed = tool_armed();
    if (armed != Tool::None && armed != Tool::SafeZone) return false;
    i64 z, c;
    if (!safezone_corner_pick(ground, &z, &c)) return false;
    // Remembers whether the safe zone tool was armed, because a press that does not move must then
    // act as a lasso click.
    vertex_drag = Vertex_Drag{true, z, c, screen, armed == Tool::SafeZone};
    tool_state.zone_edge_drag = true;
    drag_price_clear();
    return true;
}

void vertex_drag_end() {
    vertex_drag.active = false;
    tool_state.zone_edge_drag = false;
}

Corner_Release vertex_drag_release(V2 screen) {
    if (!vertex_drag.active) return Corner_Release::None;
    // Copied and ended before anything is applied, so the drag is over on every path below,
    // including a refused edit.
    const Vertex_Drag d = vertex_drag;
    vertex_drag_end();
    V2 ground = screen_to_ground(screen);
    // Less than 5 px on both axes is a click: (4, 4) still is one, (5, 0) is a drag.
    if (std::fabs(screen.x - d.press_point.x) >= 5 || std::fabs(screen.y - d.press_point.y) >= 5) {
        if (safezone_reshape(d.zone, d.corner, ground)) tut_actions |= TUT_ZONE_DRAG;
    } else if (d.tool_at_press) {
        // The tool and the game state are checked again, since either may have changed while the
        // button was held.
        if (tool_armed() == Tool::SafeZone && planning()) safezone_draft_click(ground);
    } else {
        return Corner_Release::Click;
    }
    return Corner_Release::Done;
}

// ---- ring rules ----

void safezone_corner_links(i64 z, i64 c, std::vector<Corner_Link>* out) {
    out->clear();
    if (!zone_ok(z) || c < 0) return;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    if (c >= (i64)zones[(size_t)z].corners.size()) return;
    V2 at = zones[(size_t)z].corners[(size_t)c];
    // The asked corner comes first, followed by at most one corner of each other record lying
    // within 1 cm of it. These corners move together, which keeps shared walls joined.
    out->push_back({z, c});
    for (size_t i = 0; i < zones.size(); ++i) {
        if ((i64)i == z) continue;
        const std::vector<V2>& r = zones[i].corners;
        for (size_t j = 0; j < r.size(); ++j)
            if (v2_len2(r[j] - at) <= 1e-4f) {
                out->push_back({(i64)i, (i64)j});
                break;
            }
    }
}

// Works on a copy, so a preview leaves the zone untouched. An unknown zone gives an empty ring,
// and an unknown corner gives the ring unmoved.
std::vector<V2> safezone_moved_ring(i64 z, i64 c, V2 p) {
    if (!zone_ok(z)) return {};
    std::vector<V2> ring = zone_state.zones[(size_t)z].corners;
    if (c >= 0 && c < (i64)ring.size()) ring[(size_t)c] = clamp_point(p);
    return ring;
}

// Returns the text key of the first problem found, or an empty view when the ring may be built.
// Corner k is the one that moved, and a two-corner record is judged by the wall line rules
// instead.
std::string_view safezone_ring_problem(std::span<const V2> ring, i64 k, i64 zone) {
    size_t n = ring.size();
    if (n == 2) return wall_line_check(ring[0], ring[1], zone);
    if (k < 0 || (size_t)k >= n) return {};
    V2 pk = ring[(size_t)k];
    // The smallest gap between corners is 5 px on screen, so zooming in allows corners closer
    // together.
    f32 r = px_m(5);
    for (size_t i = 0; i < n; ++i)
        if ((i64)i != k && v2_len2(ring[i] - pk) <= r * r) return "hud.safezone.corner_overlap";
    if (n >= 3) {
        // Moving corner k changes just the edge before it and the edge after it, so the other
        // edges need no test.
        if (ring_edge_crosses(ring, ((size_t)k + n - 1) % n) || ring_edge_crosses(ring, (size_t)k))
            return "hud.safezone.edges_cross";
    }
    if (n >= 3 && ring_area(ring) >= 20.0) return {};
    return "hud.safezone.too_small";
}

// One bad ring is enough to refuse the move for all the linked zones.
std::string_view safezone_links_problem(std::span<const Corner_Link> links, V2 p) {
    for (const Corner_Link& l : links) {
        std::vector<V2> ring = safezone_moved_ring(l.zone, l.corner, p);
        std::string_view key = safezone_ring_problem(ring, l.corner, l.zone);
        if (!key.empty()) return key;
    }
    return {};
}

// Gives each edge a level of at least 1. Callers run this before indexing, because the stored list
// may be shorter than the ring.
void safezone_levels_fit(std::vector<u8>* levels, size_t n) {
    levels->resize(n, 0);
    for (u8& l : *levels)
        if (l == 0) l = 1;
}

// ---- edits ----

bool safezone_reshape(i64 z, i64 c, V2 p) {
    if (!planning() || !zone_ok(z) || c < 0 || c >= (i64)zone_state.zones[(size_t)z].corners.size()) return false;
    p = clamp_point(p);
    // Dropping a corner exactly where it was would strip and re-lay the walls for nothing.
    if (zone_state.zones[(size_t)z].corners[(size_t)c] == p) return false;
    std::vector<Corner_Link> links;
    safezone_corner_links(z, c, &links);
    // One locked zone among the linked ones stops the whole move, as its corner would have to move
    // too.
    for (const Corner_Link& l : links)
        if (ultra_zone_locked(l.zone)) {
            locked_flash();
            return false;
        }
    std::string_view key = safezone_links_problem(links, p);
    if (!key.empty()) {
        hint_at(p, key);
        return false;
    }
    // All new shapes are prepared before any is applied, so the zones change in one step and are
    // paid for once. The corner count stays the same, so the levels carry over as they are.
    std::vector<Zone_Shape> shapes;
    for (const Corner_Link& l : links) {
        const Safe_Zone& r = zone_state.zones[(size_t)l.zone];
        Zone_Shape s{l.zone, r.corners, r.levels};
        s.corners[(size_t)l.corner] = p;
        shapes.push_back(std::move(s));
    }
    safezone_apply_shapes(shapes);
    return true;
}

void safezone_insert_corner(i64 z, i64 e, V2 p) {
    if (!planning() || !zone_ok(z)) return;
    const Safe_Zone& r = zone_state.zones[(size_t)z];
    size_t n = r.corners.size();
    if (e < 0 || e >= (i64)n) return;
    p = clamp_point(p);
    // A wall line keeps exactly two corners, as a third would turn it into a zone.
    if (n == 2) return;
    if (ultra_zone_locked(z)) {
        locked_flash();
        return;
    }
    if ((i64)n >= SAFEZONE_MAX_CORNERS) {
        hint_at(p, "hud.safezone.too_many_corners");
        return;
    }
    Zone_Shape s{z, r.corners, r.levels};
    safezone_levels_fit(&s.levels, n);
    // Splitting edge e makes edges e and e + 1, and both keep the old level: levels 1, 3, 2 split
    // at edge 1 become 1, 3, 3, 2.
    u8 level = s.levels[(size_t)e];
    s.corners.insert(s.corners.begin() + e + 1, p);
    s.levels.insert(s.levels.begin() + e + 1, level);
    std::string_view key = safezone_ring_problem(s.corners, e + 1, z);
    if (!key.empty()) {
        hint_at(p, key);
        return;
    }
    safezone_apply_shapes({&s, 1});
    tut_actions |= TUT_ZONE_CORNER;
}

void safezone_delete_corner(i64 z, i64 c) {
    if (!planning() || !zone_ok(z)) return;
    const Safe_Zone& r = zone_state.zones[(size_t)z];
    size_t n = r.corners.size();
    if (c < 0 || c >= (i64)n || n == 2) return;
    if (ultra_zone_locked(z)) {
        locked_flash();
        return;
    }
    V2 at = r.corners[(size_t)c];
    // A triangle cannot lose a corner, since two corners would make the record a wall line.
    if (n <= 3) {
        hint_at(at, "hud.safezone.need_three");
        return;
    }
    Zone_Shape s{z, r.corners, r.levels};
    safezone_levels_fit(&s.levels, n);
    u8 h = s.levels[(size_t)c], l = s.levels[((size_t)c + n - 1) % n];
    s.corners.erase(s.corners.begin() + c);
    s.levels.erase(s.levels.begin() + c);
    // The index, after the removal, of the edge that replaces the two old ones. With five corners,
    // removing corner 2 gives 5 % 4 = 1, and removing corner 0 gives 3, the last edge.
    size_t joined = ((size_t)c + n - 2) % (n - 1);
    // The merged edge takes the higher of the two levels.
    s.levels[joined] = std::max(h, l);
    std::string_view key;
    // The joined edge is the only new one, so it alone can cause a crossing.
    if (ring_edge_crosses(s.corners, joined)) key = "hud.safezone.edges_cross";
    else if (ring_area(s.corners) < 20.0) key = "hud.safezone.too_small";
    if (!key.empty()) {
        hint_at(at, key);
        return;
    }
    safezone_apply_shapes({&s, 1});
}

bool safezone_edge_point_near(V2 p, f32 reach_m, i64* zone, i64* edge, V2* at) {
    *zone = *edge = -1;
    // Starting at the squared reach means anything farther away is never taken. `at` is written
    // along with the first hit, so callers may read it after a true answer and not otherwise.
    f32 best = reach_m * reach_m;
    bool found = false;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); ++z) {
        const std::vector<V2>& c = zones[z].corners;
        size_t n = c.size();
        // Wall lines are passed over because they accept no extra corners.
        if (n == 2 || n == 0) continue;
        for (size_t j = 0; j < n; ++j) {
            V2 a = c[j], b = c[(j + 1) % n];
            if (a == b) continue;
            V2 q = seg_nearest(p, a, b);
            f32 d = v2_len2(p - q);
            if (d <= best) {
                best = d;
                *zone = (i64)z;
                *edge = (i64)j;
                *at = q;
                found = true;
            }
        }
    }
    return found;
}

// ---- applying ----

f64 safezone_relay_with_shapes(std::span<const Zone_Shape> shapes, i64* stripped, i64* laid) {
    Zone_State& zs = zone_state;
    // Measured before the corners are replaced, as the caller settles the difference between the
    // old and the new outline.
    f64 before = safezone_outline_length(zs.zones, {});
    *stripped = safezone_strip_walls();
    for (const Zone_Shape& s : shapes) {
        if (!zone_ok(s.zone)) continue;
        Safe_Zone& r = zs.zones[(size_t)s.zone];
        r.corners = s.corners;
        r.levels = s.levels;
    }
    std::vector<Wall_Seg> segs;
    // The segments cover all zones, not just the changed ones, because the strip above was not
    // limited to these shapes.
    zone_wall_segments(&segs, zs.zones, {}, {});
    *laid = barricade_add(&buildings, segs, config.barricade_hp);
    f64 after = safezone_outline_length(zs.zones, {});
    zs.dirty = true;
    safezone_refresh();
    // Positive when the outline got shorter, which means a refund: 100 cells before and 90 after
    // give 10.
    return before - after;
}

void safezone_apply_shapes(std::span<const Zone_Shape> shapes) {
    Zone_State& zs = zone_state;
    // The share and the fortify cost taken below are the "before" values, so the board has to be
    // up to date first.
    safezone_refresh();
    std::vector<Shape_Log> logs;
    // The old rings are copied now, because the re-lay overwrites them and the log needs them.
    for (const Zone_Shape& s : shapes)
        if (zone_ok(s.zone)) logs.push_back({s.zone, zs.zones[(size_t)s.zone].corners});
    const f32 pct_before = zs.civ_inside_pct;
    const f32 fortify_before = fortify_zones_cost(zs.zones, {});

    // Every shape carries the gates as they stood before the edit; the first
    // shape to move a gate decides where it goes.
    std::vector<V2>& live = gate_plan.gate_spots;
    const std::vector<V2> kept = live;
    std::vector<V2> working = kept;
    std::vector<u8> resnap(kept.size(), 0);
    for (const Zone_Shape& s : shapes) {
        if (!zone_ok(s.zone)) continue;
        // Each shape starts again from the untouched gates, so a gate on a wall shared by two
        // zones is not moved twice.
        live = kept;
        std::vector<u8> moved = gates_carry(zs.zones[(size_t)s.zone].corners, s.corners, &live);
        for (size_t g = 0; g < moved.size() && g < resnap.size(); ++g)
            if (moved[g] && !resnap[g]) {
                working[g] = live[g];
                resnap[g] = 1;
            }
    }
    // Gates are carried before the re-lay, while the zones still hold the old corners they are
    // measured against.
    live = working;

    i64 stripped = 0, laid = 0;
    f64 change = safezone_relay_with_shapes(shapes, &stripped, &laid);
    safezone_shapes_settle(resnap, fortify_before, change, logs, laid);

    sfx_play(Sfx::Wall_Placing);
    f32 pct = zone_pct_floor(zs.civ_inside_pct);
    char a[32], b[32];
    snprintf(a, sizeof a, "%.0f", pct);
    // The gain is the difference of the two floored shares, so it agrees with the percentage shown
    // beside it; the format forces a plus sign on gains.
    snprintf(b, sizeof b, "%+.0f", pct - zone_pct_floor(pct_before));
    flash_raise(lang_fill("hud.safezone.reshaped", {{"pct", a}, {"gain", b}}), false);
}

// Runs after the walls are laid: fits the moved gates, settles the money, then writes the log.
void safezone_shapes_settle(std::span<const u8> resnap, f32 fortify_before, f64 outline_change,
                            std::span<const Shape_Log> logs, i64 wall_cells) {
    Zone_State& zs = zone_state;
    std::vector<V2>& gates = gate_plan.gate_spots;
    for (size_t g = 0; g < gates.size() && g < resnap.size(); ++g) {
        if (!resnap[g]) continue;
        // The gate is fitted into the extent of the wall piece now nearest to it; where no wall is
        // found it stays where the edit carried it.
        i64 w = barricade_id_near(&buildings, gates[g]);
        V2 s, d;
        f32 lo, hi;
        if (w >= 0 && barricade_extent(w, &s, &d, &lo, &hi)) gates[g] = gate_fit(s, d, lo, hi, gates[g]);
    }
    gate_plan.gates_dirty = true;
    if (zs.dirty) safezone_refresh();
    zone_land_refresh();
    // Each part counts as old minus new. If fortify falls from 50 to 40, the outline grows by 4
    // cells at 5 each, and land rises from 90 paid to 100, the money changes by 10 - 20 - 10 =
    // -20.
    stage_globals.money += fortify_before - fortify_zones_cost(zs.zones, {}) +
                           (f32)((f64)config.barricade_cost * outline_change) - (zs.land.price - zs.land_paid);
    // Records what has been paid, so that the next edit settles only its own change in land price.
    zs.land_paid = zs.land.price;
    gates_prune();
    bool first = true;
    // Each re-laid zone: its old ring gone, its new one placed.
    for (const Shape_Log& l : logs) {
        if (l.zone < 0 || l.zone >= (i64)zs.zones.size()) continue;
        sesslog_safezone("delete", l.old_ring, 0);
        // The wall cell count covers the whole re-lay, so it goes with the first zone and the
        // others log 0; otherwise the total would be counted once per zone.
        sesslog_safezone("place", zs.zones[(size_t)l.zone].corners, first ? wall_cells : 0);
        first = false;
    }
}
