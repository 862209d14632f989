// Zone prices and the board value.
#include "zones/zone_prices.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/fortify.h"
#include "zones/safezone.h"
#include "zones/wallline.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

namespace {
// The last zone_value answer and the keys it was made with.
struct Value_Cache {
    bool valid = false;
    i64 zone = -1;
    f32 cost = 0, fee = 0, land_cost = 0, land_gap = 0;
    f32 value = 0;
};
Value_Cache value_cache;
}  // namespace

void zone_price_caches_clear() {
    // The corners are not among the cache's keys, so whoever changes the zones has to call this or
    // zone_value keeps giving the old answer.
    value_cache.valid = false;
    wall_line_price_cache_clear();
}

f64 safezone_outline_length(std::span<const Safe_Zone> zones, std::span<const bool> skip) {
    std::vector<Outline_Cell> cells;
    // All records go into one cell list before weighing, which is how a stretch shared by two
    // zones can count once.
    safezone_outline_cells(zones, skip, {}, &cells);
    return outline_weight(cells);
}

f32 zone_fee(i64 z) {
    if (z < 0 || z >= (i64)zone_state.zones.size()) return 0;
    // Two corners mark a standalone wall; any other corner count pays the zone fee.
    f32 fee = zone_state.zones[(size_t)z].corners.size() == 2 ? config.wall_start_fee : config.safezone_start_fee;
    return std::max(fee, 0.0f);
}

// Prices the board with the record and again without it, and takes the difference. Whatever the
// record shares with its neighbours is in both sums and so adds nothing to its value.
f32 zone_value(i64 z) {
    std::vector<Safe_Zone>& zones = zone_state.zones;
    if (z < 0 || z >= (i64)zones.size()) return 0;
    // Must come before the cache is read, since the refresh drops an answer made for the old
    // zones.
    if (zone_state.dirty) safezone_refresh();
    Value_Cache& c = value_cache;
    f32 fee = zone_fee(z);
    // One answer is held at a time, so asking for two zones in turn works each one out again.
    if (c.valid && c.zone == z && c.cost == config.barricade_cost && c.fee == fee &&
        c.land_cost == config.safezone_land_cost && c.land_gap == config.safezone_land_merge_gap)
        return c.value;
    // A plain bool array, because std::vector<bool> packs its bits and cannot be viewed as a span
    // of bool. The trailing parentheses set it all to false.
    std::unique_ptr<bool[]> skip(new bool[zones.size()]());
    skip[(size_t)z] = true;
    std::span<const bool> skip_span(skip.get(), zones.size());
    // If the outline is 100 cells with the record and 70 without it, 30 cells are charged to it at
    // the barricade price.
    f64 a = safezone_outline_length(zones, {}), b = safezone_outline_length(zones, skip_span);
    f32 walls = (f32)((f64)config.barricade_cost * (a - b));
    f32 fortify = fortify_zones_cost(zones, {}) - fortify_zones_cost(zones, skip_span);
    f32 v = fortify + walls + fee;
    // A wall line encloses no land, so it has no land part.
    if (zones[(size_t)z].corners.size() >= 3) {
        std::vector<Safe_Zone> others;
        for (size_t i = 0; i < zones.size(); ++i)
            if ((i64)i != z) others.push_back(zones[i]);
        Zone_Land scratch;
        zone_land_measure(others, {}, &scratch);
        // Brings the board's own land price up to date before the price of the other zones' land
        // is taken from it.
        zone_land_refresh();
        v += zone_state.land.price - scratch.price;
        zone_land_free(&scratch);
    }
    c = Value_Cache{true, z, config.barricade_cost, fee, config.safezone_land_cost, config.safezone_land_merge_gap, v};
    return v;
}

f32 escalate_total() {
    bool any = false;
    // When no item has a rising price the surcharge is 0 and the per-item sums are skipped.
    for (int s = 0; s < STOCK_ITEM_COUNT && !any; ++s) any = config.cost_increase[s] > 0;
    if (!any) return 0;
    f32 sum = 0;
    for (int s = 0; s < STOCK_ITEM_COUNT; ++s) sum += stock_increase_paid((Stock_Item)s);
    return sum;
}

// The whole board's outline at the wall price.
static f32 outline_price() { return (f32)((f64)config.barricade_cost * safezone_outline_length(zone_state.zones, {})); }

static f32 fees_sum() {
    f32 fees = 0;
    for (size_t i = 0; i < zone_state.zones.size(); ++i) fees += zone_fee((i64)i);
    return fees;
}

f32 board_value_total() {
    const Units& u = units;
    f32 units_sum = 0;
    for (i64 i = 0; i < u.count; ++i) units_sum += unit_value(i);
    f32 v = units_sum;
    v += escalate_total();
    v += fortify_zones_cost(zone_state.zones, {});
    v += (f32)gate_plan.gate_spots.size() * config.gate_cost;
    v += outline_price();
    v += fees_sum();
    for (const Evac_Zone& e : buildings.evac_zones) v += e.cost;
    // The land price read on the next line is valid after this refresh, not before.
    zone_land_refresh();
    v += zone_state.land.price;
    v += (f32)u.trap_paint_n[(size_t)Trap_Area::Spikes] * config.cost_spike +
         (f32)u.trap_paint_n[(size_t)Trap_Area::Oil] * config.cost_oil;
    return v;
}

f32 zone_wall_share_pct() {
    f32 num = fortify_zones_cost(zone_state.zones, {}) + outline_price() + fees_sum();
    // Money in hand and money already on the board together form the means; a debt counts as 0.
    // Walls worth 300 with 500 in hand and a board of 700 give 300 / 1200 = 25 percent.
    f32 den = std::max(stage_globals.money, 0.0f) + board_value_total();
    return den > 0 ? num / den * 100 : 0;
}
