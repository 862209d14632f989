/*
 * Fills the stat panel for a safe zone, one of its walls or a gate, writing the title, the rows
 * and the refund and level-up fields of the Stat_Panel it is handed. statp_fill_zone_or_wall
 * chooses between the wall and zone fillers, and both end in statp_zone_levels, so refund and
 * level-up cover the whole zone even when one wall is shown. The gate filler sets its own refund
 * fields. All figures come from the zone_state and buildings globals, and the zone filler may
 * refresh zone_state first. An index out of range leaves a panel with just its title.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_rows.h"
#include "lang/lang.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/fortify.h"
#include "zones/safezone.h"
#include "zones/zone_prices.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

namespace {

// Held to 1..7 whatever the config says, so that level - 1 stays a valid LEVEL_MULT index.
i64 top_level() { return std::clamp<i64>(config.wall_max_level, 1, 7); }

// A missing or zero stored level counts as 1 and one above the cap reads as the cap: with a cap of
// 5, a stored 7 gives 5.
i64 edge_level(const Safe_Zone& z, size_t e) {
    const i64 l = e < z.levels.size() ? std::max<i64>(z.levels[e], 1) : 1;
    return std::min(l, top_level());
}

// Two corners make one open wall, since a closing edge would only retrace it; three or more make a
// ring with as many edges as corners.
i64 edge_count(const Safe_Zone& z) {
    const size_t n = z.corners.size();
    return n == 2 ? 1 : n >= 3 ? (i64)n : 0;
}

std::string_view money0(f32 v) { return frame_text_format("$%.0f", (double)v); }

// t is how far along a to b the point projects, clamped so that a point past an end measures to
// that end. With a = (0,0), b = (10,0) and p = (13,4), t goes from 1.3 to 1 and the distance is 5.
f32 seg_dist(V2 p, V2 a, V2 b) {
    const V2 ab = b - a;
    const f32 l2 = v2_len2(ab);
    // A segment of almost no length would divide by nearly zero below, so it is measured as the
    // point a.
    if (l2 < 1e-12f) return std::sqrt(v2_len2(p - a));
    const f32 t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2, 0.0f, 1.0f);
    return std::sqrt(v2_len2(p - (a + ab * t)));
}

// Both ends of the barricade must lie on the edge, but it need not cover the whole edge, so
// several barricades can match one edge.
bool wall_on(const Barricade& w, V2 a, V2 b) { return seg_dist(w.a, a, b) <= 0.05f && seg_dist(w.b, a, b) <= 0.05f; }

f32 lowest_hp(const Barricade& w) {
    if (w.cell_hp.empty()) return w.full_hp;
    return *std::min_element(w.cell_hp.begin(), w.cell_hp.end());
}

// The gate's width on wall W: the gate's span clipped to the wall's extent
// along the wall, 0 when the gate lies past the wall's ends.
f32 gate_width(i64 W, V2 p) {
    V2 S, d;
    f32 l, g;
    if (!barricade_extent(W, &S, &d, &l, &g)) return 0;
    const f32 t = (p.x - S.x) * d.x + (p.y - S.y) * d.y;
    if (t < l - 0.5f || t > g + 0.5f) return 0;
    // With a wall running from 0 to 10, a gate 4 wide centred at 9 spans 7 to 11 and is clipped to
    // 7..10, giving 3.
    const f32 half = std::max(config.gate_width, 0.5f) / 2;
    const f32 lo = std::max(l, t - half), hi = std::min(g, t + half);
    return lo < hi ? hi - lo : 0;
}

}  // namespace

// Refund works from the zone's highest edge level and level-up from its lowest. Edges at 1, 3 and
// 3 under a cap of 5 give refund level 3 and a level-up price for level 2. A zone that does not
// exist or has no corners reads as level 1 and already at the maximum, so no level-up is offered.
void statp_zone_levels(Stat_Panel* p, i64 zone) {
    p->can_refund = true;
    const auto& zones = zone_state.zones;
    if (zone < 0 || zone >= (i64)zones.size() || zones[(size_t)zone].corners.empty()) {
        p->refund_level = 1;
        p->at_max_level = true;
        return;
    }
    const Safe_Zone& z = zones[(size_t)zone];
    const i64 n = edge_count(z);
    i64 top = 1, low = top_level();
    for (i64 e = 0; e < n; e++) {
        top = std::max(top, edge_level(z, (size_t)e));
        low = std::min(low, edge_level(z, (size_t)e));
    }
    // With a single corner the loop never runs and low would still be the cap, which would read as
    // fully levelled.
    if (n == 0) low = 1;
    p->refund_level = top;
    // At level 1 there is no step to price, and refund_price keeps the value it came in with.
    if (top > 1) p->refund_price = -fortify_step_price(zone, top, false);
    if (low < top_level()) {
        p->can_level_up = true;
        p->level_up_price = fortify_step_price(zone, low + 1, true);
        // LEVEL_MULT counts from 0, so entry low belongs to level low + 1. Here low is under a cap
        // of at most 7, which keeps the index at 6 or less.
        p->next_level_text = lang_fill(
            "statpanel.next_hp", {{"lv", frame_text_format("%lld", (long long)(low + 1))},
                                  {"hp", frame_text_format("%.0f", (double)(LEVEL_MULT[low] * config.barricade_hp))}});
    } else {
        p->at_max_level = true;
    }
}

void statp_fill_wall(Stat_Panel* p, i64 zone, i64 edge) {
    p->title = lang_get("statpanel.wall");
    const auto& zones = zone_state.zones;
    if (zone < 0 || zone >= (i64)zones.size()) return;
    const Safe_Zone& z = zones[(size_t)zone];
    const size_t n = z.corners.size();
    if (n < 2 || edge < 0 || (size_t)edge >= n) return;
    // Edge i joins corner i to the next one and the last edge wraps round: edge 3 of a four-corner
    // zone joins corners 3 and 0.
    const V2 A = z.corners[(size_t)edge], B = z.corners[((size_t)edge + 1) % n];
    const i64 level = std::min(wall_edge_level(A, B), top_level());
    p->level = level;
    p->level_max = top_level();
    // The health row sets the weakest cell of all barricades on the edge against the largest full
    // health: weakest cells of 40 and 70 with full values 100 and 120 show 40 of 120. The flag
    // makes the first match replace the initial 0, which min would otherwise keep. With no match
    // there is no health row.
    bool any = false;
    f32 low = 0, full = 0;
    for (const Barricade& w : buildings.barricades) {
        if (!wall_on(w, A, B)) continue;
        const f32 h = lowest_hp(w);
        low = any ? std::min(low, h) : h;
        full = any ? std::max(full, w.full_hp) : w.full_hp;
        any = true;
    }
    if (any) statp_health_row(p, low, full);
    tooltip_add_line(p, "statpanel.length", statp_meters(std::sqrt(v2_len2(B - A))));
    const bool standalone = n == 2;
    const f32 cells = edge_cells_in_bounds(A, B, standalone, {});
    // Only the part of the level's multiplier above 1 is scaled: a multiplier of 3 with a cost
    // factor of 0.5 gives 1 + 2 * 0.5 = 2 times the base cost.
    const f32 mult = 1 + (LEVEL_MULT[std::clamp<i64>(level, 1, 7) - 1] - 1) * config.barricade_upgrade_cost_mult;
    tooltip_add_line(p, "statpanel.value", money0(cells * config.barricade_cost * mult));
    if (standalone) tooltip_add_line(p, "statpanel.total_value", money0(zone_value(zone)));
    statp_zone_levels(p, zone);
}

bool statp_fill_gate(Stat_Panel* p, i64 gate) {
    p->title = lang_get("statpanel.gate");
    if (gate < 0 || gate >= (i64)buildings.gate_list.size()) return true;
    const V2 P = buildings.gate_list[(size_t)gate].spot;
    const i64 W = barricade_id_near(&buildings, P);
    // The wall is looked up from the gate's position. When none is found w stays null, and the
    // panel shows width 0 with no level or health row.
    const Barricade* w = W >= 0 && W < (i64)buildings.barricades.size() ? &buildings.barricades[(size_t)W] : nullptr;
    tooltip_add_line(p, "statpanel.width", statp_meters(w ? gate_width(W, P) : 0));
    if (w) {
        // The wall's level is asked for only when the wall lies on some zone's edge; a wall on
        // none shows level 1. The first matching edge ends both loops.
        i64 level = 1;
        bool found = false;
        for (const Safe_Zone& z : zone_state.zones) {
            const i64 n = edge_count(z);
            for (i64 e = 0; e < n && !found; e++) {
                const V2 a = z.corners[(size_t)e], b = z.corners[((size_t)e + 1) % z.corners.size()];
                if (wall_on(*w, a, b)) {
                    level = wall_edge_level(w->a, w->b);
                    found = true;
                }
            }
            if (found) break;
        }
        bool hp_found = false;
        f32 hp = 0;
        // Only wall cells that are also in buildings.gates count, so a damaged plain cell does not
        // lower the gate's health. The index pairs cells with cell_hp, and stopping at the shorter
        // list keeps both reads in range.
        for (size_t k = 0; k < w->cells.size() && k < w->cell_hp.size(); k++) {
            if (buildings.gates.find(w->cells[k]) == buildings.gates.end()) continue;
            hp = hp_found ? std::min(hp, w->cell_hp[k]) : w->cell_hp[k];
            hp_found = true;
        }
        tooltip_add_line(p, "statpanel.wall_level",
                         frame_text_format("%lld/%lld", (long long)level, (long long)top_level()));
        if (hp_found) statp_health_row(p, hp, w->full_hp);
    }
    tooltip_add_line(p, "statpanel.value", money0(config.gate_cost));
    p->can_refund = true;
    p->refund_level = 1;
    return true;
}

void statp_fill_zone(Stat_Panel* p, i64 zone) {
    p->title = lang_get("statpanel.zone");
    auto& zs = zone_state;
    if (zone < 0 || zone >= (i64)zs.zones.size()) return;
    const Safe_Zone& z = zs.zones[(size_t)zone];
    const i64 n = (i64)z.corners.size();
    f32 outline = 0;
    i64 fortified = 0;
    for (i64 i = 0; i < n; i++) {
        // The modulo adds the closing edge from the last corner back to the first. Two-corner
        // zones do not come here through statp_fill_zone_or_wall, which sends them to the wall
        // filler.
        outline += std::sqrt(v2_len2(z.corners[(size_t)((i + 1) % n)] - z.corners[(size_t)i]));
        if (edge_level(z, (size_t)i) > 1) fortified++;
    }
    tooltip_add_line(p, "statpanel.walls", frame_text_format("%lld", (long long)n));
    tooltip_add_line(p, "statpanel.outline", statp_meters(outline));
    tooltip_add_line(p, "statpanel.fortified", frame_text_format("%lld/%lld", (long long)fortified, (long long)n));
    std::unique_ptr<bool[]> none(new bool[zs.zones.size() + 1]());
    std::unique_ptr<bool[]> skip(new bool[zs.zones.size() + 1]());
    // This zone's share is the cost with no zone skipped minus the cost with only this one
    // skipped: 900 against 650 gives 250.
    skip[(size_t)zone] = true;
    const f32 all = fortify_zones_cost(zs.zones, std::span<const bool>(none.get(), zs.zones.size()));
    const f32 rest = fortify_zones_cost(zs.zones, std::span<const bool>(skip.get(), zs.zones.size()));
    tooltip_add_line(p, "statpanel.fortify_value", money0(all - rest));
    // Land figures are derived from the zones, so pending zone changes are settled first, then the
    // land tables, and only then are they read.
    if (zs.dirty) safezone_refresh();
    zone_land_refresh();
    const Zone_Land& land = zs.land;
    if (land.valid && (size_t)zone < land.zone_area.size()) {
        // A negative or out-of-range area index means the zone has no land entry, and both land
        // rows are left out.
        const i32 a = land.zone_area[(size_t)zone];
        if (a >= 0 && (size_t)a < land.area_play_cells.size() && (size_t)a < land.area_price.size()) {
            const f32 pct = land.stage_cells > 0 ? (f32)land.area_play_cells[(size_t)a] * 100 / (f32)land.stage_cells : 0;
            tooltip_add_line(p, "statpanel.land", frame_text_format("%.0f%%", (double)pct));
            tooltip_add_line(p, "statpanel.land_cost", money0(land.area_price[(size_t)a]));
        }
    }
    tooltip_add_line(p, "statpanel.total_value", money0(zone_value(zone)));
    const bool planning = game_status.game_state == Game_State::Planning;
    if (zone < 63 && (planning || zs.civ_counted)) {
        const i64 c = zs.zone_civilians[(size_t)zone];
        const i64 T = zs.civ_total;
        // The share is floored when printed, so 2 of 3 civilians show 66%, where the format alone
        // would round to 67%. A total below 1 gives 0 instead of a division by zero.
        f64 pct = T < 1 ? 0 : (f64)c * 100 / (f64)T;
        if (planning) pct += 0.0001;
        tooltip_add_line(p, "statpanel.civilians_inside",
                         frame_text_format("%lld (%.0f%%)", (long long)c, std::floor(pct)));
    }
    statp_zone_levels(p, zone);
}

// A negative edge asks for the whole zone, except that a two-corner zone is itself one wall and is
// shown as edge 0.
bool statp_fill_zone_or_wall(Stat_Panel* p, i64 zone, i64 edge) {
    const auto& zones = zone_state.zones;
    const bool standalone = zone >= 0 && zone < (i64)zones.size() && zones[(size_t)zone].corners.size() == 2;
    if (edge >= 0 || standalone) {
        p->edge_index = edge >= 0 ? edge : 0;
        statp_fill_wall(p, zone, p->edge_index);
    } else {
        statp_fill_zone(p, zone);
    }
    return true;
}
