// The safe-zone lasso: clicks, closing, the preview ring and its price.
#include "zones/safezone_lasso.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/selection.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/special_reach.h"
#include "platform/app.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "world/buildings.h"
#include "zones/zone_close.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

// Turns ground clicks into a growing ring of corners in zone_state.draft and, once that ring
// closes, into a paid zone. A click is tested first as a finish, then as a closing against walls,
// and is appended as a corner if neither applies. The preview runs the same snapping and closing
// tests on a copy of the draft, so its ring and price follow what a click would do. This cache
// holds the price parts of the last previewed ring. safezone_refresh empties it when the zones
// change, because the parts are differences from the present zones.
Draft_Cost_Cache draft_cost_cache;

namespace {

// A reach of px screen pixels in metres, squared.
f32 reach2(f32 px) {
    // At zoom 2, 20 px becomes 10 m and the result is 100. The floor on zoom keeps the division
    // finite when zoom is zero.
    f32 r = px / std::max(camera.zoom, 1e-4f);
    return r * r;
}

bool within(V2 a, V2 b, f32 px) { return v2_len2(a - b) <= reach2(px); }

void error_flash(std::string_view key) {
    flash_raise(lang_get(key), true);
    sfx_deny();
}

void hint_flash(std::string_view key) { flash_raise(lang_get(key), false); }


}  // namespace

// Corners get a full pass before edges, so a corner within reach wins even when an edge lies
// nearer.
bool safezone_snap_point(V2 p, V2* out) {
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    f32 best = reach2(20);
    bool found = false;
    V2 hit = {0, 0};
    for (const Safe_Zone& z : zones)
        for (V2 c : z.corners) {
            f32 d = v2_len2(c - p);
            if (d <= best) {
                best = d;
                hit = c;
                found = true;
            }
        }
    if (found) {
        *out = hit;
        return true;
    }
    best = reach2(10);
    for (const Safe_Zone& z : zones) {
        size_t n = z.corners.size();
        // A two-corner zone is skipped here, though its corners still attract in the pass above.
        if (n == 2) continue;
        for (size_t j = 0; j < n; ++j) {
            V2 a = z.corners[(j + n - 1) % n], b = z.corners[j];
            V2 d = b - a;
            f32 len2 = v2_len2(d);
            if (len2 <= 0) continue;
            // Projects p onto the edge and clamps to its ends. With a=(0,0), b=(10,0), p=(4,3), t
            // is 40/100 = 0.4, q is (4,0) and the squared distance is 9.
            f32 t = std::clamp(v2_dot(p - a, d) / len2, 0.0f, 1.0f);
            V2 q = a + d * t;
            f32 dist = v2_len2(p - q);
            if (dist <= best) {
                best = dist;
                hit = q;
                found = true;
            }
        }
    }
    *out = found ? hit : world_clamp(p);
    return found;
}

bool safezone_draft_next_crosses(std::span<const V2> ring, V2 q) {
    size_t n = ring.size();
    if (n <= 2) return false;
    // Stops before the edge that ends at the last point, since the new segment shares that point
    // with it. With three corners, just edge 0-1 is tested.
    for (size_t i = 0; i + 2 < n; ++i)
        if (segments_cross(ring[n - 1], q, ring[i], ring[i + 1])) return true;
    return false;
}

bool safezone_draft_close_crosses(std::span<const V2> ring) {
    size_t n = ring.size();
    if (n <= 3) return false;
    // Leaves out the first and last edges, which share an end with the closing segment. With four
    // corners that leaves edge 1-2.
    for (size_t i = 1; i + 2 < n; ++i)
        if (segments_cross(ring[n - 1], ring[0], ring[i], ring[i + 1])) return true;
    return false;
}

void safezone_draft_click(V2 p) {
    Zone_State& zs = zone_state;
    std::vector<V2>& draft = zs.draft;
    V2 q = world_clamp(p);
    size_t n = draft.size();
    f64 now = app_time_s();
    // Tested on the unsnapped point, so a nearby wall cannot pull a closing click away from the
    // first corner.
    if (n >= 3 && (within(q, draft[0], 20) || within(q, draft[n - 1], 5))) {
        if (safezone_draft_finish()) {
            zs.last_close_time = now;
            zs.last_close_point = q;
        }
        // Returns after a refusal too, so the click adds no corner and the draft stays open for
        // changes.
        return;
    }
    // With too few corners to close, a second click on the same spot is dropped instead of making
    // a tiny edge.
    if ((n == 1 || n == 2) && within(q, draft[n - 1], 5)) return;
    bool first = false;
    if (n == 0) {
        // Keeps an extra click right after a finish from starting a new lasso on the same spot.
        if (now - zs.last_close_time < 0.5 && within(q, zs.last_close_point, 10)) return;
        first = true;
    }
    V2 snap;
    bool snapped = safezone_snap_point(p, &snap);
    // Snapping back onto the last corner would add an edge of zero length.
    if (snapped && n >= 1 && snap == draft[n - 1]) return;
    V2 c = snapped ? snap : q;
    if (n >= 1) {
        Zone_Close close;
        bool closed = false;
        V2 meet = c;
        if (snapped) {
            // The wall test needs the new corner as part of the ring, so it works on a copy and
            // the draft stays as it was if nothing closes.
            std::vector<V2> ring = draft;
            ring.push_back(c);
            closed = safezone_wall_close(ring, &close);
        }
        if (!closed) closed = safezone_touch_close(draft, c, &close, &meet);
        if (closed) {
            safezone_close_commit(&close, meet);
            return;
        }
    }
    // Checked after the closing tests, so a draft at the limit can still be closed.
    if ((i64)n >= SAFEZONE_MAX_CORNERS) {
        error_flash("hud.safezone.too_many_points");
        return;
    }
    if (n >= 3 && safezone_draft_next_crosses(draft, c)) {
        place_error(c, lang_get("hud.safezone.edges_cross"));
        return;
    }
    draft.push_back(c);
    sfx_play(Sfx::Wall_Placing);
    if (first) hint_flash(snapped ? "hud.safezone.started_on_wall" : "hud.safezone.started");
}

bool safezone_draft_undo() {
    if (zone_state.draft.empty()) return false;
    zone_state.draft.pop_back();
    return true;
}

// Runs the checks on corners alone first and measures land last. A refusal for being outside
// planning raises no message.
bool safezone_finish_check(std::span<const V2> draft) {
    Zone_State& zs = zone_state;
    size_t n = draft.size();
    if (n < 3) {
        error_flash("hud.safezone.need_three");
        return false;
    }
    if (n >= 4 && safezone_draft_close_crosses(draft)) {
        hint_flash("hud.safezone.edges_cross");
        place_error(draft[0], lang_get("hud.safezone.edges_cross"));
        return false;
    }
    if (ring_area(draft) < 20.0) {
        error_flash("hud.safezone.too_small");
        return false;
    }
    if (!game_planning()) return false;
    if (safezone_doubled_by(draft) >= 0) {
        error_flash("hud.safezone.doubles");
        return false;
    }
    // The group count compared below must describe the present zones, so both refreshes come
    // before the measurement.
    if (zs.dirty) safezone_refresh();
    zone_land_refresh();
    {
        Zone_Land scratch;
        zone_land_measure(zs.zones, draft, &scratch);
        i64 limit = safezone_limit();
        // Refuses only when the ring raises the group count and the result is past the limit. With
        // limit 3 and 4 groups already present, a ring that leaves the count at 4 passes.
        if (scratch.group_count > zs.land.group_count && scratch.group_count > limit) {
            char have[32], max[32];
            snprintf(have, sizeof have, "%lld", (long long)zs.land.group_count);
            snprintf(max, sizeof max, "%lld", (long long)limit);
            flash_raise(lang_fill("hud.safezone.limit", {{"n", have}, {"max", max}}), true);
            sfx_deny();
            return false;
        }
    }
    return true;
}

bool safezone_draft_finish() {
    Zone_State& zs = zone_state;
    std::vector<V2>& draft = zs.draft;
    if (!safezone_finish_check(draft)) return false;
    safezone_refresh();
    // The outline, gain and percentage must be taken before safezone_add, while the present zones
    // still exclude this ring.
    f64 added = safezone_outline_added_by(draft);
    f32 gain = budget_change_gain(draft);
    f32 pct_before = zs.civ_inside_pct;
    std::vector<V2> ring = draft;
    i64 walls = safezone_add(ring, {}, true);
    if (walls == SAFEZONE_REFUSED) return false;
    if (zs.dirty) safezone_refresh();
    zone_land_refresh();
    // Charges the difference from what was already paid. With 500 paid and a new price of 650,
    // this takes 150; a lower price gives money back.
    f32 land_change = zs.land.price - zs.land_paid;
    zs.land_paid = zs.land.price;
    // The budget gain is not part of this sum. During planning, safezone_refresh moves that money
    // itself when the budget sites change.
    stage_globals.money -= land_change + std::max(config.safezone_start_fee, 0.0f) +
                           (f32)((f64)config.barricade_cost * added);
    draft.clear();
    safezone_refresh();
    if (!zs.zones.empty()) sesslog_safezone("place", zs.zones.back().corners, walls);
    sfx_play(Sfx::Wall_Placing);

    f32 pct = zone_pct_floor(zs.civ_inside_pct);
    f32 gain_pct = pct - zone_pct_floor(pct_before);
    char a[32], b[32], c[32];
    snprintf(a, sizeof a, "%.0f", pct);
    snprintf(b, sizeof b, "%.0f", gain_pct);
    // One message is shown: the cap notice comes first, then a land charge, then a budget gain.
    if (zone_land_over_cap()) {
        zone_land_refresh();
        snprintf(a, sizeof a, "%.0f", zone_land_pct());
        snprintf(b, sizeof b, "%.0f", safezone_land_cap());
        flash_raise(lang_fill("hud.safezone.placed_over", {{"land", a}, {"max", b}}), false);
    } else if (land_change >= 0.5f) {
        snprintf(c, sizeof c, "%.0f", land_change);
        flash_raise(lang_fill("hud.safezone.placed_land", {{"pct", a}, {"gain", b}, {"money", c}}), false);
    } else if (gain > 0.5f) {
        snprintf(c, sizeof c, "%.0f", gain);
        flash_raise(lang_fill("hud.safezone.placed_budget", {{"pct", a}, {"gain", b}, {"money", c}}), false);
    } else {
        flash_raise(lang_fill("hud.safezone.placed", {{"pct", a}, {"gain", b}}), false);
    }
    return true;
}

// Follows the order of safezone_draft_click: finish spots, snapping, wall close, touch close,
// plain corner. Change both together, or the preview will stop matching the click.
bool safezone_draft_ring(std::vector<V2>* ring, V2* point, bool* snapped) {
    ring->clear();
    *point = {0, 0};
    *snapped = false;
    const std::vector<V2>& draft = zone_state.draft;
    if (draft.empty()) return false;
    *ring = draft;
    V2 ground = screen_to_ground(input.mouse_pos);
    V2 m = world_clamp(ground);
    size_t n = draft.size();
    if ((n >= 3 && within(m, draft[0], 20)) || within(m, draft[n - 1], 5)) {
        *point = m;
        return false;
    }
    V2 snap;
    bool did = safezone_snap_point(ground, &snap);
    if (did) {
        if (snap == draft[n - 1]) {
            *point = snap;
            *snapped = true;
            return false;
        }
        ring->push_back(snap);
        Zone_Close close;
        if (safezone_wall_close(*ring, &close)) {
            *ring = std::move(close.poly);
            *point = snap;
            *snapped = true;
            return true;
        }
        // The touch test takes the draft and the new corner separately, so the trial corner comes
        // off again.
        ring->pop_back();
    }
    V2 c = did ? snap : m;
    Zone_Close close;
    V2 cross = c;
    if (safezone_touch_close(draft, c, &close, &cross)) {
        *ring = std::move(close.poly);
        *point = cross;
        *snapped = true;
        return true;
    }
    ring->push_back(c);
    *point = c;
    *snapped = did;
    return false;
}

f32 safezone_draft_cost() {
    Zone_State& zs = zone_state;
    Draft_Cost_Cache& cc = draft_cost_cache;
    // Comes first because it resets the cache if the zones changed, which forces a new computation
    // below.
    safezone_refresh();
    std::vector<V2> ring;
    V2 point;
    bool snapped;
    safezone_draft_ring(&ring, &point, &snapped);
    f32 fee = std::max(config.safezone_start_fee, 0.0f);
    if (ring.size() <= 1) return zs.draft.empty() ? 0 : fee;
    if (!(ring.size() == cc.ring.size() && std::equal(ring.begin(), ring.end(), cc.ring.begin()))) {
        cc.outline_cells = safezone_outline_added_by(ring);
        // Two points enclose no area, so there is no gain to look up.
        cc.budget_gain = ring.size() >= 3 ? budget_change_gain(ring) : 0;
        if (zs.dirty) safezone_refresh();
        zone_land_refresh();
        if (ring.size() >= 3) {
            Zone_Land scratch;
            zone_land_measure(zs.zones, ring, &scratch);
            cc.land_pct = scratch.stage_cells > 0 ? (f32)scratch.play_cells * 100.0f / (f32)scratch.stage_cells : 0;
            // The small margin keeps rounding from marking a zone exactly at the cap as over it.
            cc.over_cap = cc.land_pct > safezone_land_cap() + 0.0001f;
            cc.over_limit = scratch.group_count > zs.land.group_count && scratch.group_count > safezone_limit();
            cc.land_change = scratch.price - zs.land.price;
            cc.doubles = safezone_doubled_by(ring) >= 0;
        } else {
            cc.land_pct = zone_land_pct();
            cc.over_cap = cc.land_pct > safezone_land_cap() + 0.0001f;
            cc.over_limit = false;
            cc.doubles = false;
            cc.land_change = 0;
        }
        cc.ring = ring;
    }
    // With fee 100, 40 cells at 5, gain 30 and land change 60, the price is 100 + 200 - 30 + 60 =
    // 330.
    return fee + (f32)((f64)config.barricade_cost * cc.outline_cells) - cc.budget_gain + cc.land_change;
}

bool safezone_draft_red() {
    if (zone_state.draft.empty()) return false;
    f32 price = safezone_draft_cost();
    // Both sides are rounded to whole money, so 100.4 against 99.6 is affordable. The negated form
    // also turns a NaN price red.
    if (!(std::round(price) <= std::round(stage_globals.money))) return true;
    // These flags are read after safezone_draft_cost, which brings them up to date for the ring it
    // priced.
    return draft_cost_cache.over_limit || draft_cost_cache.over_cap || draft_cost_cache.doubles;
}
