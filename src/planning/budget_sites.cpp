/*
 * Collects the standing Money buildings inside the safe area and keeps the player's money in step
 * with the discount they give. Prices depend on budget_sites and the stage's land area, so a
 * change is measured by valuing the board before and after it. budget_sync rebuilds and applies
 * the list at once, while budget_sites_changed and budget_sites_store split that into a check and
 * a later commit. budget_gain_with only tries a change and restores both globals.
 */
#include "planning/budget_sites.h"

#include <algorithm>
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "install/stage_outline.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "planning/building_classes.h"
#include "planning/safe_area.h"
#include "planning/special_reach.h"
#include "planning/garrison.h"
#include "planning/unit_price.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"
#include "zones/zoneland.h"

std::vector<Site> budget_sites;

namespace {

std::vector<Site> pending_sites;  // measured by budget_sites_changed, put in force by budget_sites_store

bool sites_equal(const std::vector<Site>& a, const std::vector<Site>& b) {
    if (a.size() != b.size()) return false;
    // Compared in order and exactly; lists built from the same special_list keep the same order.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pos.x != b[i].pos.x || a[i].pos.y != b[i].pos.y || a[i].size != b[i].size) return false;
    return true;
}

f32 money_reach(f32 land) { return reach_on_stage(config.class_money_radius, config.class_money_radius_large, land); }

}  // namespace

void budget_sites_build(std::span<const Safe_Zone> zones, std::vector<Site>* out, std::span<const V2> extra,
                        std::span<const V2> area) {
    out->clear();
    const Bldg_Table& t = install_world.table;
    Zone_View v;
    v.zones = zones;
    // Fewer than three points enclose nothing, so the extra ring is then left out of the view.
    if (extra.size() >= 3) {
        v.extra = extra;
        v.extra_min = v.extra_max = extra[0];
        for (V2 p : extra) {
            v.extra_min = {std::min(v.extra_min.x, p.x), std::min(v.extra_min.y, p.y)};
            v.extra_max = {std::max(v.extra_max.x, p.x), std::max(v.extra_max.y, p.y)};
        }
    }
    for (i32 b : building_classes.special_list) {
        if (b < 0 || (size_t)b >= t.stand.size() || (size_t)b >= t.in_play.size() || (size_t)b >= t.box_min.size() ||
            (size_t)b >= t.box_max.size())
            continue;
        if ((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b]) continue;
        if (bldg_ability_of(b) != Bldg_Ability::Money) continue;
        // A usable area replaces the in_play flag, so sites can be chosen for an outline other
        // than the one in play.
        if (area.size() < 3 ? !t.in_play[(size_t)b] : !point_in_ring(area, t.stand[(size_t)b])) continue;
        if (!bldg_in_safe_area(v, b)) continue;
        out->push_back(bldg_site_of(b));
    }
}

f64 board_value() {
    f64 v = 0;
    const Units& u = units;
    for (i64 i = 0; i < u.count && (size_t)i < u.kinds.size(); ++i) {
        Kind k = u.kinds[(size_t)i];
        // The range test relies on the order of Kind: every kind from Sniper to Battleship counts.
        if (k >= Kind::Sniper && k <= Kind::Battleship) v += unit_value(i);
    }
    return v;
}

void budget_sites_set(const std::vector<Site>& sites, bool charge) {
    if (sites_equal(sites, budget_sites)) return;
    if (charge && game_planning()) {
        f64 before = board_value();
        budget_sites = sites;
        // A board worth 1000 before and 900 after adds 100 to the money; a dearer board takes
        // money away.
        stage_globals.money -= (f32)(board_value() - before);
    } else {
        budget_sites = sites;
    }
    garrison_labels_stale();
}

void budget_sync(bool charge) {
    std::vector<Site> s;
    budget_sites_build(zone_state.zones, &s);
    budget_sites_set(s, charge);
}

f32 budget_discount_factor(V2 p) {
    if (budget_sites.empty()) return 1;
    f32 r = money_reach(install_world.stage_land_km2);
    if (!(r > 0)) return 1;
    i64 n = 0;
    for (const Site& s : budget_sites) {
        V2 d = p - s.pos;
        // The site's own size extends the radius, so the discount is measured from its edge.
        f32 reach = s.size + r;
        if (d.x * d.x + d.y * d.y <= reach * reach) ++n;
    }
    if (n < 1 || !(config.class_money_discount_percent > 0)) return 1;
    // The first site gives the base percentage and each further one adds the stack: 10 with a
    // stack of 5 and three sites makes 20, a factor of 0.8. The clamp keeps 100 percent or more at
    // price zero.
    f32 pct = std::max(0.0f, config.class_money_discount_percent + (f32)(n - 1) * config.class_money_discount_stack_percent);
    return std::clamp(1 - pct / 100, 0.0f, 1.0f);
}

f32 budget_gain_with(const std::vector<Site>& sites, f32 land) {
    f32& stage_land = install_world.stage_land_km2;
    // A negative land means the present one. When the sites and the resulting reach are both
    // unchanged, no price can differ and the valuation is skipped.
    if (sites_equal(sites, budget_sites) && (land < 0 || money_reach(land) == money_reach(stage_land))) return 0;
    std::vector<Site> kept = budget_sites;
    f32 kept_land = stage_land;
    f64 before = board_value();
    // The globals are swapped because the prices are worked out from them; both must be put back
    // before returning.
    budget_sites = sites;
    if (land >= 0) stage_land = land;
    f64 after = board_value();
    stage_land = kept_land;
    budget_sites = std::move(kept);
    // Positive when the board becomes cheaper.
    return (f32)(before - after);
}

f32 budget_change_gain(std::span<const V2> ring) {
    std::vector<Site> s;
    // The ring is tried as an extra safe area beside the present zones, and nothing is put in
    // force.
    budget_sites_build(zone_state.zones, &s, ring);
    return budget_gain_with(s, -1);
}

bool budget_sites_changed() {
    // Fills the list that budget_sites_store commits, so this has to run first.
    budget_sites_build(zone_state.zones, &pending_sites);
    return !sites_equal(pending_sites, budget_sites);
}

void budget_sites_store() {
    // Takes over the list without moving money, unlike a charged budget_sites_set.
    budget_sites = pending_sites;
    garrison_labels_stale();
}

void budget_sites_clear() {
    budget_sites.clear();
    // Emptied too, so that a later store cannot bring the old sites back.
    pending_sites.clear();
}

void budget_carry_settle() {
    const Campaign_Run& run = campaign_run;
    std::vector<V2> area;
    if (run.active && run.stage >= 0 && run.stage < (i64)run.campaign.stages.size()) {
        const Campaign_Stage& st = run.campaign.stages[(size_t)run.stage];
        spline_sample_closed(st.outline, &area);
        if (st.fit_clamp) outline_clamp(&area, st.fit_lo, st.fit_hi);
        // Moves the outline by the crop offset so that it can be compared with stand points in the
        // cropped world.
        for (V2& p : area) p = p - install_world.crop_offset;
    }
    if (area.size() > 2 && game_planning()) {
        std::vector<Site> sites;
        budget_sites_build(zone_state.zones, &sites, {}, area);
        f32 land = -1;
        // Land matters only through the sites' reach, so the cell count is skipped when there are
        // none before or after.
        if (install_world.stage_land_km2 > 0 && (!sites.empty() || !budget_sites.empty())) {
            const f64 cell = buildings.cell_size;
            // 500000 cells of 2 m make 2000000 square metres, or 2 square kilometres.
            land = (f32)((f64)buildings_land_cells(&buildings, area, pool_runner(&sim_pool)) * cell * cell / 1e6);
        }
        // Only money moves here, as budget_sites is restored. A charged budget_sites_set that
        // later brings in the same sites, with the same land and board, credits the same gain, so
        // the two cancel.
        stage_globals.money -= budget_gain_with(sites, land);
    }
    // The land the carried zones hold is taken as paid.
    zone_land_refresh();
    zone_state.land_paid = zone_state.land.price;
}
