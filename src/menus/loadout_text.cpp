/*
 * Turns the current run, the config and the rosters into finished strings and flags for the
 * loadout's cards. loadout_card_text picks a branch by kind and fills a fresh record; the unit and
 * ability branches apply the locked state last, so it overrides what was set before. The ability
 * branch takes its description and status from the recharge and level texts, the unit branch its
 * price from tool_price_text.
 */
#include "menus/loadout_text.h"
#include "input/toolbar_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/loadout.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "menus/loadout_picks.h"
#include "state/player_settings.h"
#include "planning/garrison.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "planning/stock.h"

namespace {

std::string num(i64 n) { return std::to_string(n); }

std::string fill(std::string_view key, std::initializer_list<Lang_Pair> pairs) { return std::string(lang_fill(key, pairs)); }

// Rounded half away from zero.
i64 round_away(f64 v) { return (i64)std::round(v); }

}  // namespace

std::string loadout_card_level_text(u8 item, bool card) {
    // An item past the table reads as level 0 instead of indexing beyond the array.
    i64 n = item < LOADOUT_ITEM_COUNT ? campaign_run.loadout[item] : 0;
    if (loadout_item_capped(item))
        return fill(card ? "loadout.card_level" : "loadout.level",
                         {{"n", num(n)}, {"max", num(loadout_item_cap(item))}});
    return fill(card ? "loadout.card_level_nocap" : "loadout.level_nocap", {{"n", num(n)}});
}

std::string loadout_recharge_text(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return {};
    const bool police = item == (u8)Loadout_Item::Police;
    const i64 level = campaign_run.loadout[item];
    const f64 cd = config.ability_cooldown[item];
    // Level 0 counts as 1, so an unbought card already tells what its first level gives.
    const i64 squad = std::max<i64>(config.police_squad_size, 1) * std::max<i64>(level, 1);
    if (cd > 0) {
        // Police levels enlarge the squad and leave the recharge alone, so no steps count for
        // them.
        f64 steps = police ? 0 : (f64)std::max<i64>(level - 1, 0);
        f64 per = std::max((f64)config.ability_level_recharge_percent, 0.0) / 100;
        // The charge rate grows by the percentage for each level after the first: cd 120, 25
        // percent and level 3 give 120 / (0.25 * 2 + 1) = 80 s, shown as 1:20. Taking off 0.001
        // keeps float noise just above 80 from rounding up to 81.
        i64 s = (i64)std::ceil(std::max(cd, 0.0) / (per * steps + 1) - 0.001);
        char t[32];
        std::snprintf(t, sizeof t, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
        i64 bank = std::max<i64>(config.ability_charges[item], 1);
        // The bank wording comes first, so police with two or more banked charges do not show
        // their squad here.
        if (bank >= 2) return fill("loadout.recharge_bank", {{"n", num(bank)}, {"t", t}});
        if (police) return fill("loadout.recharge_squad", {{"n", num(squad)}, {"t", t}});
        return fill("loadout.recharge", {{"t", t}});
    }
    if (police) return fill("loadout.per_battle_squad", {{"n", num(squad)}});
    return fill("loadout.per_battle",
                     {{"n", num(std::max<i64>(level, 1) * std::max<i64>(config.ability_charges_per_level[item], 1))}});
}

std::string tool_price_text(Tool t) {
    if (t == Tool::None || t == Tool::Detonate || t == Tool::Paint) return {};
    std::optional<Stock_Item> s = tool_stock_item(t == Tool::SafeZone ? Tool::SafeZone : t);
    if (!s) return {};
    f64 price;
    if (t == Tool::Garrison) {
        // The refresh has to come before bar_price_min is read, or the card could show an outdated
        // price.
        garrison_labels_refresh();
        price = garrison_state.bar_price_min;
    } else {
        price = stock_price(*s);
    }
    // The bar's own unit after it ("per cell", the garrison's price range).
    return "$" + num(round_away(price)) + std::string(price_unit_label(*s));
}

Loadout_Card_Text loadout_card_text(u8 kind, Tool tool, Perk perk) {
    Loadout_Card_Text c;
    if (kind == 0) {
        c.name = unit_name_key(tool);
        c.desc = loadout_unit_text(tool);
        i64 filled = 0;
        for (i64 s = 0; s < ROSTER_SLOTS; s++) {
            Tool r = roster_slot_tool(s);
            filled += r != Tool::None;
            // The first slot holding the tool wins; the loop still runs on because filled needs
            // all the slots.
            if (r == tool && c.slot < 0) c.slot = s;
        }
        if (c.slot >= 0) {
            c.status = lang_get("loadout.equipped");
            c.equipped = c.in_slot = true;
        } else {
            c.status = lang_get("loadout.not_equipped");
            c.can_add = filled < ROSTER_SLOTS;
        }
        // in_slot and slot are left as found, so a locked card still tells where it sits.
        if (!tool_unlocked(tool)) {
            c.status = lang_get("loadout.locked");
            c.dim = c.locked = true;
            c.can_add = c.equipped = false;
        } else {
            c.cost = tool_price_text(tool);
        }
        return c;
    }
    if (kind == 1) {
        std::optional<Loadout_Item> it = loadout_item_of(tool);
        if (!it) return c;
        const u8 i = (u8)*it;
        const i64 level = campaign_run.loadout[i];
        c.name = loadout_item_name(i);
        c.desc = std::string(loadout_desc_key(i)) + "; " + loadout_recharge_text(i);
        c.status = loadout_card_level_text(i, false);
        for (i64 s = 0; s < ROSTER_SLOTS && c.slot < 0; s++)
            if (loadout_slot_tool(s) == tool) c.slot = s;
        c.in_slot = level > 0;
        if (level < loadout_item_cap(i)) {
            // A first level also needs a free battle slot; further levels need the SP alone. At
            // the cap can_add keeps its default false.
            c.can_add = loadout_sp_left() >= loadout_item_cost(i) && (level > 0 || battle_slots_filled() < ROSTER_SLOTS);
            c.dim = level == 0 && loadout_sp_left() < loadout_item_cost(i);
        }
        if (tool_unlocked(tool)) {
            c.equipped = level > 0;
            c.cost = fill("loadout.sp_cost", {{"n", num(loadout_item_cost(i))}});
        } else {
            c.status = lang_get("loadout.locked");
            c.dim = c.locked = true;
            c.can_add = c.equipped = false;
        }
        return c;
    }
    c.name = perk_name_key(perk);
    c.desc = perk_text(perk);
    c.slot = perk_slot_of(perk);
    if (perk_available(perk)) {
        c.equipped = c.slot >= 0;
        // True for an available perk whether or not it already sits in a slot.
        c.can_add = true;
    } else {
        c.locked = c.dim = true;
        c.status = perk_campaign_name(perk);
    }
    return c;
}
