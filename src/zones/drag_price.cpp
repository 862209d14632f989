// The corner drag's price at the cursor and the money left after an edit.
#include "zones/drag_price.h"

#include <algorithm>
#include <cmath>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/tool_state.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/safe_area.h"
#include "planning/unit_price.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/battle_marks.h"
#include "world/buildings.h"
#include "zones/fortify.h"
#include "zones/safezone_lasso.h"
#include "zones/wallline.h"
#include "zones/zone_prices.h"
#include "zones/zone_shape.h"
#include "zones/zoneland.h"

Drag_Price_Cache drag_price_cache;

namespace {

// Compares position by position, so the same sites in another order count as different. That only
// costs a fuller revaluation in safezone_vdrag_units.
bool same_sites(const std::vector<Site>& a, const std::vector<Site>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].pos == b[i].pos) || a[i].size != b[i].size) return false;
    return true;
}

// Syncs roof_units first, so the sum never runs over a stale list.
f32 roof_sum() {
    sync_roof_units();
    f32 v = 0;
    for (i64 u : roof_units) v += unit_value(u);
    return v;
}

}  // namespace

void drag_price_clear() { drag_price_cache = Drag_Price_Cache{}; }

// Even-odd test along the row through the cell's centre: zone_row_xs gives the outline's
// crossings, and each pair of them bounds an inside stretch. Crossings 2, 5, 8, 11 hold x = 9 but
// not x = 6. The stretches are half-open, so a centre exactly on a crossing shared by two
// stretches belongs to one of them only.
bool zones_cell_inside(std::span<const Safe_Zone> zones, i64 cx, i64 cy) {
    const f32 cs = buildings.cell_size;
    const f32 x = ((f32)cx + 0.5f) * cs, y = ((f32)cy + 0.5f) * cs;
    static thread_local std::vector<f32> xs;
    for (const Safe_Zone& z : zones) {
        if (z.corners.size() < 3) continue;
        zone_row_xs(z.corners, y, &xs);
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            if (x >= xs[i] && x < xs[i + 1]) return true;
    }
    return false;
}

// Values the placed units twice, under the real zones and under N, by swapping shared state for
// the second reading. The before value must be read ahead of the swap, and both budget_sites and
// price_zones must be put back before returning, since price_zones points at the caller's list.
f32 safezone_vdrag_units(const std::vector<Safe_Zone>& N) {
    std::vector<Site> sites;
    budget_sites_build(N, &sites);
    const bool same = same_sites(sites, budget_sites);
    Building_Classes& bc = building_classes;
    Zone_View view;
    view.zones = N;
    std::vector<i32> left_out;
    // Collects picked special buildings that would fall outside the safe area under N; their picks
    // would not survive the edit, so they are priced as dropped further down.
    for (i32 b : bc.special_list)
        if ((size_t)b < bc.bldg_pick.size() && bc.bldg_pick[(size_t)b] != 0 && !bldg_in_safe_area(view, b))
            left_out.push_back(b);
    sync_roof_units();
    // Nothing can change when the sites match, no pick drops out, and either no roof units exist
    // or the outside multiplier is exactly 1.
    if ((roof_units.empty() || config.safezone_outside_price_mult == 1.0f) && same && left_out.empty()) return 0;

    // With unchanged sites only the roof units can shift in value, so the cheaper roof sum stands
    // in for the whole board.
    const f64 before = same ? (f64)roof_sum() : board_value();
    drag_price_cache.price_zones = &N;
    if (!same) std::swap(budget_sites, sites);
    const f64 after = same ? (f64)roof_sum() : board_value();
    f32 change = (f32)(after - before);
    // Clears the dropped picks for a moment and adds what that does to the roof sum. This runs
    // while N and its sites are still in force, so it comes on top of the change above and doesn't
    // count that change twice.
    if (!left_out.empty()) {
        f32 first = roof_sum();
        std::vector<u8> kept(left_out.size());
        for (size_t i = 0; i < left_out.size(); ++i) {
            kept[i] = bc.bldg_pick[(size_t)left_out[i]];
            bc.bldg_pick[(size_t)left_out[i]] = 0;
        }
        f32 second = roof_sum();
        // The picks go back at once: this is a price preview, and the player's choice must outlast
        // it.
        for (size_t i = 0; i < left_out.size(); ++i) bc.bldg_pick[(size_t)left_out[i]] = kept[i];
        change += second - first;
    }
    if (!same) std::swap(budget_sites, sites);
    drag_price_cache.price_zones = nullptr;
    return change;
}

f32 safezone_vdrag_cost_at() {
    const Vertex_Drag& d = vertex_drag;
    if (!d.active || d.zone < 0 || d.zone >= (i64)zone_state.zones.size() || d.corner < 0 ||
        d.corner >= (i64)zone_state.zones[(size_t)d.zone].corners.size())
        return 0;
    Zone_State& zs = zone_state;
    Drag_Price_Cache& pc = drag_price_cache;
    const V2 m = screen_to_ground(input.mouse_pos);
    // Has to precede any use of the cache, because a zone refresh empties it.
    safezone_refresh();
    std::vector<V2> moved = safezone_moved_ring(d.zone, d.corner, m);
    std::vector<Corner_Link> links;
    safezone_corner_links(d.zone, d.corner, &links);
    // A move that the linked corners don't allow is shown as costing nothing.
    if (!safezone_links_problem(links, m).empty()) return 0;
    if (!pc.baseline_valid) {
        pc.baseline_outline = safezone_outline_length(zs.zones, {});
        pc.baseline_valid = true;
    }
    // The edit is made on a copy. Each linked corner moves to the same point, so zones sharing
    // that corner change together and are priced together.
    std::vector<Safe_Zone> N = zs.zones;
    for (const Corner_Link& l : links) {
        std::vector<V2> r = safezone_moved_ring(l.zone, l.corner, m);
        N[(size_t)l.zone].corners = std::move(r);
    }
    // The outline, unit and land sums are redone only when the moved ring differs from the cached
    // one. A still cursor reuses them.
    if (!(moved.size() == pc.ring.size() && std::equal(moved.begin(), moved.end(), pc.ring.begin()))) {
        pc.outline_after = safezone_outline_length(N, {});
        pc.units_change = safezone_vdrag_units(N);
        Zone_Land scratch;
        zone_land_measure(N, {}, &scratch);
        pc.land_after = scratch.price;
        f32 pct = scratch.stage_cells > 0 ? (f32)scratch.play_cells * 100.0f / (f32)scratch.stage_cells : 0;
        // The small margin keeps rounding from refusing an area that sits exactly on the cap.
        pc.over_cap = pct > safezone_land_cap() + 0.0001f;
        pc.ring = std::move(moved);
    }
    // Each part is after minus before, so shrinking a zone can make the total negative, a refund.
    // An outline going from 40 to 44 cells at a wall price of 5 adds 20; fortify money covers only
    // what levels add to that.
    return (pc.land_after - zs.land_paid) + (f32)((f64)config.barricade_cost * (pc.outline_after - pc.baseline_outline)) +
           (fortify_zones_cost(N, {}) - fortify_zones_cost(zs.zones, {})) + pc.units_change;
}

bool zone_edit_over_cap() {
    if (!zone_state.draft.empty()) {
        safezone_draft_cost();
        return draft_cost_cache.over_cap;
    }
    if (vertex_drag.active) {
        // Called for its side effect: it brings over_cap up to date before the flag is read.
        safezone_vdrag_cost_at();
        return drag_price_cache.over_cap;
    }
    return zone_land_over_cap();
}

// The edits are tried in a fixed order and the first one under way sets the answer, so only one
// price is ever taken off.
f32 zone_edit_money_left() {
    const f32 money = stage_globals.money;
    if (game_status.game_state != Game_State::Planning) return money;
    const Tool_State& t = tool_state;
    if (tool_armed() == Tool::SafeZone && !zone_state.draft.empty()) return money - safezone_draft_cost();
    if (vertex_drag.active) return money - safezone_vdrag_cost_at();
    if (t.evac_drag) {
        f32 d = std::sqrt(v2_len2(screen_to_ground(input.mouse_pos) - t.evac_start));
        if (t.evac_hold) return money - std::min(d, std::max(config.evac_hold_radius_max, 1.0f)) * config.cost_evac_hold;
        // A corridor is priced by area in units of 10000 plus a start fee: 200 long and 50 wide is
        // one unit. The hold zone above is priced by its radius, which stops at the configured
        // maximum.
        return money - (d * config.evac_corridor_width / 10000 * config.cost_evac_corridor +
                        std::max(config.evac_corridor_start_fee, 0.0f));
    }
    V2 a, b, cursor;
    bool shown;
    // A line that fails its check leaves the money as it is, since it could not be built.
    if (wall_line_preview(&a, &b, &cursor, &shown) && wall_line_check(a, b, -1).empty())
        return money - wall_line_price(a, b);
    return money;
}
