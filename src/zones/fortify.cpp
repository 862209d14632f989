// Fortify levels: prices, the steps up and down, levels to walls.
#include "zones/fortify.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "planning/unit_level.h"
#include "state/flash.h"
#include "sim/units.h"
#include "state/tutorial_state.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/safezone.h"
#include "zones/zone_shape.h"
#include "zones/zonesegs.h"

// A configured 0 gives 1 and a configured 9 gives 7, which keeps the result within the LEVEL_MULT
// entries used here.
i64 fortify_top_level() { return std::min<i64>(std::max<i64>(config.wall_max_level, 1), 7); }

void zone_lv_fit(i64 z) {
    if (z < 0 || z >= (i64)zone_state.zones.size()) return;
    Safe_Zone& r = zone_state.zones[(size_t)z];
    // Run before any direct write to levels[i]: a list shorter than the corners would be indexed
    // past its end. Surplus entries are cut off.
    r.levels.resize(r.corners.size(), 1);
}

i64 zone_edge_level(const Safe_Zone& z, size_t i) {
    if (i >= z.levels.size()) return 1;
    i64 l = z.levels[i] == 0 ? 1 : z.levels[i];
    // The cap applies to the reading only. A stored 5 under a top level of 3 plays as 3, and the
    // stored 5 stays.
    return std::min(l, fortify_top_level());
}

// The edges that carry levels: one for a wall line, every edge of a zone.
static size_t level_edges(const Safe_Zone& z) { return z.corners.size() == 2 ? 1 : z.corners.size(); }

i64 zone_low_level(const Safe_Zone& z) {
    // Starts at 7 because no playing level can exceed it; a record without corners skips the loop
    // and reports 1 below.
    i64 low = 7;
    for (size_t i = 0; i < level_edges(z); ++i) low = std::min(low, zone_edge_level(z, i));
    return level_edges(z) == 0 ? 1 : low;
}

i64 zone_top_level(const Safe_Zone& z) {
    i64 top = 1;
    for (size_t i = 0; i < level_edges(z); ++i) top = std::max(top, zone_edge_level(z, i));
    return top;
}

f32 fortify_cell_price(i64 level) {
    f32 cost = config.barricade_cost;
    f32 mult = LEVEL_MULT[std::clamp<i64>(level, 1, 7) - 1];
    // The upgrade multiplier scales only the part above the plain wall price. With a cost of 10, a
    // level multiplier of 3 and an upgrade multiplier of 0.5, a cell costs (30 - 10) * 0.5 + 10 =
    // 20.
    return (mult * cost - cost) * config.barricade_upgrade_cost_mult + cost;
}

// Sums only what levels add over a level 1 wall; the plain wall money is charged separately, by
// outline length. That is why segments below level 2 are skipped and the base price is taken off
// each cell.
f32 fortify_zones_cost(std::span<const Safe_Zone> zones, std::span<const bool> skip, std::span<const V2> clip) {
    std::vector<Wall_Seg> segs;
    zone_wall_segments(&segs, zones, skip, {});
    f32 base = fortify_cell_price(1);
    f32 sum = 0;
    for (const Wall_Seg& s : segs) {
        if (s.level < 2) continue;
        f32 cells = edge_cells_in_bounds(s.a, s.b, s.standalone != 0, clip);
        sum += cells * std::max(0.0f, fortify_cell_price(std::min<i64>(s.level, 7)) - base);
    }
    return sum;
}

// Prices a step by trying it: sums the board, changes the levels in place, sums again and puts the
// old levels back. No caller sees the trial levels, but the call does fit the level list to the
// corners.
f32 fortify_step_price(i64 z, i64 level, bool up) {
    std::vector<Safe_Zone>& zones = zone_state.zones;
    if (z < 0 || z >= (i64)zones.size()) return 0;
    zone_lv_fit(z);
    f32 before = fortify_zones_cost(zones, {});
    Safe_Zone& r = zones[(size_t)z];
    std::vector<u8> kept = r.levels;
    for (size_t i = 0; i < level_edges(r); ++i) {
        i64 e = zone_edge_level(r, i);
        if (up && e < level) r.levels[i] = (u8)level;
        // Going down, each edge at or above the level lands just below it and never under 1. For
        // level 3, edges 1, 3, 2 become 1, 2, 2.
        if (!up && e >= level) r.levels[i] = (u8)std::max<i64>(level - 1, 1);
    }
    f32 after = fortify_zones_cost(zones, {});
    r.levels = kept;
    // Clamped by direction, so rounding can't turn a raise into a refund or a step down into a
    // charge.
    return up ? std::max(after - before, 0.0f) : std::min(after - before, 0.0f);
}

static V2 edge_mid(const Safe_Zone& r, i64 edge) {
    size_t n = r.corners.size();
    if (n == 0) return {0, 0};
    // An edge number out of range falls back to edge 0, so a message still gets a place.
    size_t e = edge < 0 || (size_t)edge >= n ? 0 : (size_t)edge;
    return (r.corners[e] + r.corners[(e + 1) % n]) * 0.5f;
}

static std::string whole(f64 v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Lifts only the weakest edges, so a zone evens out before it climbs: 1, 3, 2 becomes 2, 3, 2. The
// checks and the price come before any change, because fortify_step_price measures against the
// current levels and would find nothing to charge afterwards.
bool fortify_zone_raise(i64 z, V2 at) {
    if (game_status.game_state != Game_State::Planning || z < 0 || z >= (i64)zone_state.zones.size()) return false;
    zone_lv_fit(z);
    i64 top = fortify_top_level();
    i64 low = zone_low_level(zone_state.zones[(size_t)z]);
    if (low >= top) {
        std::string n = whole((f64)top);
        place_error(at, lang_fill("bar.err.max_level", {{"n", n}}));
        return false;
    }
    f32 price = fortify_step_price(z, low + 1, true);
    if (funds_check(price, at)) return false;
    Safe_Zone& r = zone_state.zones[(size_t)z];
    for (size_t i = 0; i < level_edges(r); ++i)
        if (r.levels[i] < low + 1) r.levels[i] = (u8)(low + 1);
    zone_walls_relevel();
    money_take(price);
    tut_actions |= TUT_FORTIFIED;
    std::string lv = whole((f64)(low + 1));
    // LEVEL_MULT counts from 0, so index low is the entry for the new level, low + 1. For wall
    // health of 1 or more the health terms cancel and leave the plain multiplier.
    std::string mult = whole(LEVEL_MULT[low] * config.barricade_hp / std::max(config.barricade_hp, 1.0f));
    flash_template("bar.flash.fortified", {{"lv", lv}, {"mult", mult}});
    sfx_play(Sfx::Unit_Place);
    return true;
}

bool fortify_zone_step() {
    if (!selection.units.empty()) {
        // A selected unit steps its own stacking level.
        const i64 row = unit_index(selection.units[0]);
        // A selected unit takes the whole action: if it can't step up, the selected zone is not
        // raised instead.
        if (row < 0 || !unit_level_up(row, units.positions[(size_t)row])) return false;
        sfx_play(Sfx::Unit_Place);
        return true;
    }
    if (selection.zones.empty()) return false;
    i64 z = selection.zones[0];
    if (z < 0 || z >= (i64)zone_state.zones.size()) return false;
    // The stored edge counts only if it was picked on this zone. It merely decides where a message
    // appears; the raise covers the zone.
    i64 edge = selection.zone_edge[0] == z ? selection.zone_edge[1] : 0;
    return fortify_zone_raise(z, edge_mid(zone_state.zones[(size_t)z], edge));
}

// The mirror of the raise: takes only the strongest edges down one level, so 1, 3, 2 becomes 1, 2,
// 2. Refuses when every edge already plays at level 1.
bool fortify_refund_level(i64 z) {
    if (game_status.game_state != Game_State::Planning || z < 0 || z >= (i64)zone_state.zones.size()) return false;
    zone_lv_fit(z);
    i64 top = zone_top_level(zone_state.zones[(size_t)z]);
    if (top <= 1) return false;
    // An Ultra run keeps the levels the stage was handed; levels bought here
    // can still be taken back.
    if (i64 at = ultra_handed_ring(z); at >= 0) {
        const Safe_Zone& r = zone_state.zones[(size_t)z];
        for (size_t i = 0; i < level_edges(r); ++i) {
            if (r.levels[i] < top) continue;
            // at is where this zone's edges start in the carried level list, so edge i is found at
            // at + i.
            size_t k = (size_t)at + i;
            const std::vector<u8>& handed_levels = campaign_run.carried.zone_levels;
            i64 handed = k < handed_levels.size() ? std::max<i64>(handed_levels[k], 1) : 1;
            // One top edge handed over at that level refuses the whole step. With a top of 3, a
            // handed 2 lets the step through and a handed 3 blocks it.
            if (handed >= top) {
                flash_raise(lang_get("hud.ultra.locked"), true);
                sfx_deny();
                return false;
            }
        }
    }
    // The step price is zero or negative on the way down, so the sign is turned. It must be read
    // before the levels below are lowered.
    f32 refund = -fortify_step_price(z, top, false);
    Safe_Zone& r = zone_state.zones[(size_t)z];
    // Compares with >= because top is capped: a stored 5 that plays as 3 also drops to 2.
    for (size_t i = 0; i < level_edges(r); ++i)
        if (r.levels[i] >= top) r.levels[i] = (u8)(top - 1);
    zone_walls_relevel();
    stage_globals.money += refund;
    std::string lv = whole((f64)(top - 1));
    std::string money = whole(refund);
    flash_template("bar.flash.unstacked", {{"lv", lv}, {"money", money}});
    return true;
}

// Where edges of several zones hold the same wall, the highest level wins, so lowering one zone
// need not lower a wall it shares.
i64 wall_edge_level(V2 a, V2 b, std::span<const Safe_Zone> zones) {
    i64 best = 1;
    for (const Safe_Zone& z : zones) {
        size_t n = z.corners.size();
        if (n < 2) continue;
        for (size_t e = 0; e < level_edges(z); ++e)
            if (wall_on_edge(a, b, z.corners[e], z.corners[(e + 1) % n])) best = std::max(best, zone_edge_level(z, e));
    }
    return best;
}

i64 wall_edge_level(V2 a, V2 b) { return wall_edge_level(a, b, zone_state.zones); }

// Must follow a change of edge levels, since the walls keep their own copy. Walls that belong to
// no zone are passed over.
void zone_walls_relevel() {
    bool planning = game_status.game_state == Game_State::Planning;
    for (Barricade& w : buildings.barricades) {
        if (safezone_of_wall(w) < 0) continue;
        i64 lv = wall_edge_level(w.a, w.b);
        // Level 0 and level 1 mean the same here, so the stored 0 is read as 1. A wall whose level
        // stays the same keeps its cell health.
        if (lv == std::max<i64>(w.level, 1)) continue;
        w.level = lv > 1 ? lv : 0;  // walls laid at level 1 carry 0
        // Outside planning only the level number changes; damage taken in battle is not healed by
        // a relevel.
        if (!planning) continue;
        w.full_hp = barricade_full_hp(config.barricade_hp, lv);
        std::fill(w.cell_hp.begin(), w.cell_hp.end(), w.full_hp);
    }
    buildings.barricades_dirty = true;
}
