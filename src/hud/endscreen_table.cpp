/*
 * Turns battle records into the texts and sums of the end screen's table. A row is either a stock
 * item, indexed by item.stock, or a kill source when by_source is set, and the row functions
 * settle which before they touch a per-item array. The money and SP they return fit the two text
 * functions, where SP takes precedence over dollars. endscreen_money_lines works apart from the
 * rows, on whole-battle figures.
 */
#include "hud/endscreen_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "hud/battle_stats.h"
#include "state/money_text.h"
#include "lang/lang.h"
#include "menus/loadout_picks.h"
#include "planning/ready.h"
#include "planning/stock.h"

namespace {

std::string commas(i64 v) {
    char buf[64];
    return std::string(commas_into(std::span<char>(buf, sizeof buf), v));
}

// Indexed by stock item, so the order must follow Stock_Item. An entry missing at the end would be
// a null pointer, from which no string_view can be built.
constexpr const char* ITEM_KEYS[STOCK_ITEM_COUNT] = {
    "endscreen.item.police",        "endscreen.item.garrison",     "endscreen.item.turret",
    "endscreen.item.mine",          "endscreen.item.c4",           "endscreen.item.sniper",
    "endscreen.item.mortar",        "endscreen.item.helicopter",   "endscreen.item.bomber",
    "endscreen.item.fire_bomb",     "endscreen.item.stun_gas",     "endscreen.item.evac_corridor",
    "endscreen.item.evac_hold",     "endscreen.item.decoys",       "endscreen.item.call_to_arms",
    "endscreen.item.walls",         "endscreen.item.apc",          "endscreen.item.battleship",
    "endscreen.item.gas_mortar",    "endscreen.item.fire_mortar",  "endscreen.item.rally",
    "endscreen.item.bus",           "endscreen.item.missile",      "endscreen.item.howitzer",
    "endscreen.item.mlrs",          "endscreen.item.railgun",      "endscreen.item.cure",
    "endscreen.item.chemical_mine", "endscreen.item.spike_strip",  "endscreen.item.oil_slick",
    "endscreen.item.napalm_drum",   "endscreen.item.medevac",      "endscreen.item.bulldozer",
    "endscreen.item.tank",          "endscreen.item.nuke",         "endscreen.item.demolition",
    "endscreen.item.seek_destroy",  "endscreen.item.cluster_bomb", "endscreen.item.ac130",
};

}  // namespace

std::string endscreen_dollars(f64 amount) { return "$" + commas((i64)std::trunc(amount + 0.5)); }

std::string endscreen_value_text(f32 money, i64 sp) {
    if (sp >= 1) return std::string(lang_fill("endscreen.sp_value", {{"n", std::to_string(sp)}}));
    // Above 0.5 the rounding in endscreen_dollars gives at least $1, so "$0" is not shown.
    if (money > 0.5f) return endscreen_dollars(money);
    return "-";
}

std::string endscreen_cost_per_kill(f32 money, i64 sp, i64 kills) {
    if (kills < 1) return "-";
    if (sp < 1) {
        if (money <= 0.5f) return "-";
        f64 q = (f64)money / (f64)kills;
        // Cents show while they round to $99.99 or less: 500 over 8 kills gives $62.50, 1000 over
        // 8 gives $125.
        if (q < 99.995) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "$%.2f", q);
            return buf;
        }
        return endscreen_dollars(q);
    }
    f64 x = (f64)sp / (f64)kills;
    // Anything smaller would print as 0.00: 1 SP over 250 kills is 0.004.
    if (x < 0.005) return std::string(lang_get("endscreen.sp_per_kill_tiny"));
    char n[32];
    std::snprintf(n, sizeof n, "%.2f", x);
    return std::string(lang_fill("endscreen.sp_per_kill", {{"n", n}}));
}

std::string_view endscreen_item_label(const Endscreen_Item& item) {
    if (item.by_source) {
        switch ((Kill_Source)item.source) {
            case Kill_Source::Station: return "endscreen.item.police_building";
            case Kill_Source::Militia: return "endscreen.item.militia";
            case Kill_Source::Medic: return "endscreen.item.medic";
            default: return "";
        }
    }
    return item.stock < STOCK_ITEM_COUNT ? ITEM_KEYS[item.stock] : "";
}

i64 endscreen_item_deployed(const Endscreen_Item& item) {
    if (item.by_source) return bstats_unit_count(item.source);
    if (item.stock >= STOCK_ITEM_COUNT) return 0;
    return battle_stock_deployed((Stock_Item)item.stock);
}

f32 endscreen_item_money(const Endscreen_Item& item) {
    // The range test comes before the index, so a row without a stock item reads nothing from the
    // records.
    return item.by_source || item.stock >= STOCK_ITEM_COUNT ? 0.0f : ready_records.spend[item.stock];
}

i64 endscreen_item_sp(const Endscreen_Item& item) {
    return item.by_source || item.stock >= STOCK_ITEM_COUNT ? 0 : ready_records.skill[item.stock];
}

Endscreen_Money endscreen_money_lines(bool won) {
    Endscreen_Money m;
    for (f32 v : ready_records.spend) m.defenses += v;
    const f64 left = ready_records.money_at_start;
    // Starting with 5000 and 1800 left gives 3200 spent and 1800 unspent. Money left above the
    // starting sum counts as nothing spent.
    m.prep_spent = std::max((f64)stage_globals.start_money - left, 0.0);
    m.unspent = std::max(left, 0.0);
    // stage counts from 0: in a run of 5 stages, stage 4 has no next one.
    const bool next = campaign_run.active && campaign_run.stage + 1 < (i64)campaign_run.campaign.stages.size();
    m.bonus_shown = won && next && config.unspent_bonus_percent > 0;
    // Worked out even when bonus_shown is false, so the flag decides whether it counts. 1800
    // unspent at 10 percent gives 180.
    m.bonus = std::round(m.unspent * (f64)config.unspent_bonus_percent / 100);
    m.sp_spent = loadout_sp_spent();
    m.sp_total = stage_skill_points();
    return m;
}
