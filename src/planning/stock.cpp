// Stock and stock checks.
#include "planning/stock.h"
#include "planning/loadout_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "abilities/actions.h"
#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "planning/garrison.h"
#include "platform/app.h"
#include "planning/stock_count.h"
#include "planning/perks.h"
#include "state/flash.h"
#include "sim/units.h"

Stock_State stock_state;

i64 loadout_level(Loadout_Item l) { return campaign_run.loadout[(size_t)l]; }

f32 loadout_item_charges(Loadout_Item l) { return loadout_charges_at(l, loadout_level(l)); }

// Police is tested before the cooldown, so its charges grow with the level even when it recharges:
// a squad size of 4 at level 3 gives 12. An ability with a cooldown gets 1 at any level from 1 up,
// and one without gets its level times the charges per level, with at least 1 per level.
f32 loadout_charges_at(Loadout_Item l, i64 n) {
    if (n < 1) return 0;
    if (l == Loadout_Item::Police) return (f32)(std::max<i64>(config.police_squad_size, 1) * n);
    if (config.ability_cooldown[(size_t)l] > 0) return 1;
    return (f32)(n * std::max<i64>(config.ability_charges_per_level[(size_t)l], 1));
}

namespace {

// Tolerance for charges kept as floats: a remainder of 0.99995 still counts as one whole charge.
constexpr f32 SLACK = 0.0001f;

bool sandbox() { return sandbox_state.sandbox_on; }
// The developer tools' "unlock strikes" lifts the battle's first-use locks.
bool timers_skipped() { return campaign_locks_off || stock_state.unlocks_skipped; }

void error_flash(std::string_view text) {
    flash_raise(text, true);
    sfx_deny();
}

// Rounds up, so a running wait never reads 0:00: 0.2 s shows as 0:01 and 64.1 s as 1:05. Negative
// input shows as 0:00.
std::string minutes_seconds(f32 seconds) {
    i64 s = (i64)std::ceil(std::max(seconds, 0.0f));
    char buf[32];
    snprintf(buf, sizeof buf, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
    return buf;
}

// The raw config value, before the perk cut and the floor at 0 that stock_unlock_seconds applies.
// Items that fall to the default have no wait. C4 is listed although it is no loadout ability,
// because its wait holds back the Detonate tool.
f32 unlock_seconds_of(Stock_Item s) {
    const Config& c = config;
    switch (s) {
        case Stock_Item::Police: return c.police_unlock_seconds;
        case Stock_Item::C4: return c.c4_unlock_seconds;
        case Stock_Item::Heli: return c.heli_unlock_seconds;
        case Stock_Item::Bomber: return c.bomber_unlock_seconds;
        case Stock_Item::Firebomb: return c.firebomb_unlock_seconds;
        case Stock_Item::Stungas: return c.stungas_unlock_seconds;
        case Stock_Item::Decoy: return c.decoy_unlock_seconds;
        case Stock_Item::CallArms: return c.callarms_unlock_seconds;
        case Stock_Item::APC: return c.apc_unlock_seconds;
        case Stock_Item::Rally: return c.rally_unlock_seconds;
        case Stock_Item::Bus: return c.bus_unlock_seconds;
        case Stock_Item::Missile: return c.missile_unlock_seconds;
        case Stock_Item::Cure: return c.cure_unlock_seconds;
        case Stock_Item::Medevac: return c.medevac_unlock_seconds;
        case Stock_Item::Dozer: return c.dozer_unlock_seconds;
        case Stock_Item::Tank: return c.tank_unlock_seconds;
        case Stock_Item::Nuke: return c.nuke_unlock_seconds;
        case Stock_Item::Demolition: return c.demolition_unlock_seconds;
        case Stock_Item::SeekDestroy: return c.seek_destroy_unlock_seconds;
        case Stock_Item::Cluster: return c.cluster_unlock_seconds;
        case Stock_Item::AC130: return c.ac130_unlock_seconds;
        default: return 0;
    }
}


// Charges of one recharge bank, and the period of one charge in ticks.
f32 recharge_bank(Loadout_Item l) {
    // Charges of one unit each; a paratrooper charge is a squad per level.
    const i64 one = l == Loadout_Item::Police
                        ? std::max<i64>(config.police_squad_size, 1) * std::max<i64>(loadout_level(l), 1)
                        : 1;
    // The bank is the stock level at which recharging counts as full. With 2 charges, a squad size
    // of 4 and level 3, Police fills up at 2 x 4 x 3 = 24, while another ability with 2 charges
    // fills up at 2.
    return (f32)(std::max<i64>(config.ability_charges[(size_t)l], 1) * one);
}

// Each level above the first shortens the period by dividing it: at 20 percent per level, level 3
// gives a boost of 1.4, so a cooldown of 70 s becomes 50 s. Police is held at level 1 here because
// its level already enlarges the charge in recharge_bank. The boost is never below 1, so the
// division cannot hit zero.
f32 recharge_period_s(Loadout_Item l) {
    i64 level = l == Loadout_Item::Police ? 1 : loadout_level(l);
    f32 boost = 1 + std::max(config.ability_level_recharge_percent, 0.0f) / 100 * (f32)std::max<i64>(level - 1, 0);
    return config.ability_cooldown[(size_t)l] / boost;
}

// The period the battle tick counts against.
i64 recharge_period_ticks(Loadout_Item l) { return std::max<i64>(ability_recharge_ticks(l, loadout_level(l)), 1); }

bool battle_over() {
    Game_State g = game_status.game_state;
    return g == Game_State::Won || g == Game_State::Lost;
}

}  // namespace

// The tools not handled in the switch are matched to items by their name text, so a tool's entry
// in TOOL_NAMES must equal the item's entry below exactly. A tool without a match yields none,
// which tool_stock_status treats as free to use.
std::optional<Stock_Item> tool_stock_item(Tool t) {
    switch (t) {
        case Tool::None: case Tool::Paint: return std::nullopt;
        case Tool::SafeZone: return Stock_Item::Wall;
        case Tool::Detonate: return Stock_Item::C4;
        default: break;
    }
    std::string_view name = TOOL_NAMES[(size_t)t];
    // The index of a name is cast straight to Stock_Item, so the list must keep the order of that
    // enum, with one entry for each item. A name out of place would make a tool draw on another
    // item's stock.
    static constexpr const char* ITEM_NAMES[STOCK_ITEM_COUNT] = {
        "Police", "Garrison", "Nest", "Mine", "C4", "Sniper", "Mortar", "Heli", "Bomber", "Firebomb",
        "Stungas", "Corridor", "Hold", "Decoy", "CallArms", "Wall", "APC", "Battleship", "GasMortar", "FireMortar",
        "Rally", "Bus", "Missile", "Howitzer", "MLRS", "Railgun", "Cure", "ChemMine", "Spikes", "Oil",
        "Napalm", "Medevac", "Dozer", "Tank", "Nuke", "Demolition", "SeekDestroy", "Cluster", "AC130"};
    for (int i = 0; i < STOCK_ITEM_COUNT; ++i)
        if (name == ITEM_NAMES[i]) return (Stock_Item)i;
    return std::nullopt;
}

std::optional<Loadout_Item> stock_loadout_item(Stock_Item s) {
    switch (s) {
        case Stock_Item::Bomber: return Loadout_Item::Bomber;
        case Stock_Item::Police: return Loadout_Item::Police;
        case Stock_Item::Heli: return Loadout_Item::Heli;
        case Stock_Item::Stungas: return Loadout_Item::Stungas;
        case Stock_Item::Firebomb: return Loadout_Item::Firebomb;
        case Stock_Item::CallArms: return Loadout_Item::CallArms;
        case Stock_Item::APC: return Loadout_Item::APC;
        case Stock_Item::Rally: return Loadout_Item::Rally;
        case Stock_Item::Bus: return Loadout_Item::Bus;
        case Stock_Item::Missile: return Loadout_Item::Missile;
        case Stock_Item::Medevac: return Loadout_Item::Medevac;
        case Stock_Item::Dozer: return Loadout_Item::Dozer;
        case Stock_Item::Tank: return Loadout_Item::Tank;
        case Stock_Item::Cure: return Loadout_Item::Cure;
        case Stock_Item::Nuke: return Loadout_Item::Nuke;
        case Stock_Item::Demolition: return Loadout_Item::Demolition;
        case Stock_Item::SeekDestroy: return Loadout_Item::SeekDestroy;
        case Stock_Item::Cluster: return Loadout_Item::Cluster;
        case Stock_Item::AC130: return Loadout_Item::AC130;
        default: return std::nullopt;
    }
}

// Decoy is spent in battle but has no loadout slot, so the mapping alone would class it as a
// planning item.
bool stock_is_battle_item(Stock_Item s) { return s == Stock_Item::Decoy || stock_loadout_item(s).has_value(); }

// The order of the tests decides which reason the player sees: the phase of the game first, then
// the stock, then the unlock time. An empty item therefore reports its stock even while it is
// still locked.
Stock_Status tool_stock_status(Tool t) {
    Game_State g = game_status.game_state;
    if (t == Tool::Detonate) {
        if (battle_over()) return Stock_Status::Battle_Ended;
        if (g == Game_State::Planning) return Stock_Status::Battle_Only;
        // Detonate depends on the C4 units on the board and not on a stock of charges.
        if (units.n_c4 < 1) return Stock_Status::Out_Of_Stock;
        if (sandbox() || timers_skipped()) return Stock_Status::Usable;
        return stock_unlock_seconds(Stock_Item::C4) - stage_globals.battle_time > 0 ? Stock_Status::Locked
                                                                                      : Stock_Status::Usable;
    }
    std::optional<Stock_Item> item = tool_stock_item(t);
    if (!item) return Stock_Status::Usable;
    bool battle_item = stock_is_battle_item(*item);
    if (g == Game_State::Planning) return battle_item ? Stock_Status::Battle_Only : Stock_Status::Usable;
    if (battle_over()) return Stock_Status::Battle_Ended;
    if (!battle_item) return Stock_Status::Planning_Only;
    // The raw stock tells the two shortages apart. With a stock of 1 and 1 held, stock_left is 0
    // but the charge still exists, so the status is Queued; with a raw stock of 0 it is
    // Out_Of_Stock.
    if (stock_left(*item) + SLACK < 1)
        return stage_globals.stock[(size_t)*item] + SLACK < 1 ? Stock_Status::Out_Of_Stock : Stock_Status::Queued;
    if (sandbox() || timers_skipped()) return Stock_Status::Usable;
    return std::max(stock_unlock_seconds(*item) - stage_globals.battle_time, 0.0f) > 0 ? Stock_Status::Locked
                                                                                       : Stock_Status::Usable;
}

void stock_use_check(Tool t, Stock_Status status) {
    switch (status) {
        case Stock_Status::Usable: return;
        case Stock_Status::Battle_Ended: error_flash(lang_get("stock.start_session_first")); return;
        case Stock_Status::Battle_Only: error_flash(lang_get("stock.start_outbreak_first")); return;
        case Stock_Status::Planning_Only: error_flash(lang_get("stock.only_during_planning")); return;
        case Stock_Status::Queued: error_flash(lang_get("stock.queued")); return;
        case Stock_Status::Out_Of_Stock: {
            std::optional<Stock_Item> item = tool_stock_item(t);
            if (t == Tool::Detonate || !item) error_flash(lang_get("stock.out_of_stock"));
            else error_flash(stock_status_text(*item));
            return;
        }
        case Stock_Status::Locked: {
            std::optional<Stock_Item> item = tool_stock_item(t);
            std::string time = minutes_seconds(item ? stock_wait_left(*item).left : 0);
            // Raised without the error flag, since a lock passes by itself, but still with the
            // deny sound that error_flash would add.
            flash_raise(lang_fill("stock.unlocks_in", {{"tool", tool_name(t)}, {"time", time}}), false);
            sfx_deny();
            return;
        }
    }
}

// What a new use may draw on, never below 0. While recorded commands are applied, the holds and
// waiting actions are ignored and the raw stock counts.
f32 stock_left(Stock_Item s) {
    const Stage_Globals& st = stage_globals;
    size_t i = (size_t)s;
    if (applying_recorded()) return std::max(st.stock[i], 0.0f);
    f32 left = st.stock[i] - st.held[i];
    // The battle abilities keep recharging; of the rest, what waiting actions will take is spoken for.
    if (!stock_loadout_item(s)) left -= actions_waiting_use(s);
    return std::max(left, 0.0f);
}

// The Quick_Deploy perk shortens only the loadout abilities: a cut of 25 percent turns 60 s into
// 45 s, while C4 and Decoy keep their full wait. The clamp keeps the result between 0 and the
// uncut time.
f32 stock_unlock_seconds(Stock_Item s) {
    f32 v = std::max(unlock_seconds_of(s), 0.0f);
    if (stock_loadout_item(s) && perk_slotted(Perk::Quick_Deploy))
        v *= 1 - std::clamp(config.perk_unlock_cut_percent, 0.0f, 100.0f) / 100;
    return v;
}

// Seconds until the next charge, or 0 when no recharge is running: outside battle, in the sandbox,
// at level 0, without a cooldown, before the unlock time, or with a full bank. The bank test reads
// the raw stock, so a charge that is only held does not count as spent yet.
f32 stock_recharge_left(Stock_Item s) {
    std::optional<Loadout_Item> l = stock_loadout_item(s);
    if (!l || game_status.game_state != Game_State::Playing || sandbox()) return 0;
    if (loadout_level(*l) < 1 || !(config.ability_cooldown[(size_t)*l] > 0)) return 0;
    if (!timers_skipped() && stock_unlock_seconds(s) - stage_globals.battle_time > 0) return 0;
    if (stage_globals.stock[(size_t)s] >= recharge_bank(*l) - SLACK) return 0;
    // Ticks become seconds at 30 per second: a period of 900 ticks with 600 already run leaves 10
    // s.
    return (f32)std::max<i64>(recharge_period_ticks(*l) - stock_state.recharge_ticks[(size_t)*l], 0) / 30;
}

std::optional<Loadout_Item> stock_first_ready_slot(bool fresh_only) {
    using L = Loadout_Item;
    static constexpr L ORDER[] = {L::Bomber, L::Missile, L::Cluster, L::Firebomb, L::Stungas,
                                  L::Cure,   L::Heli,    L::APC,     L::Police,   L::CallArms};
    // The order of the list is the priority, since the first ability that passes all tests is
    // returned.
    for (L l : ORDER) {
        std::optional<Stock_Item> item = tool_stock_item(loadout_item_tool(l));
        if (!item || stock_left(*item) < 1) continue;
        if (!sandbox() && !timers_skipped() && stock_unlock_seconds(*item) - stage_globals.battle_time > 0) continue;
        if (fresh_only && stock_state.used[(size_t)l] > 0) continue;
        return l;
    }
    return std::nullopt;
}

// The unlock wait comes before the recharge, and total is the full length of whichever wait is
// returned. Both fields are 0 when there is nothing to wait for.
Stock_Wait stock_wait_left(Stock_Item s) {
    if (!sandbox() && !timers_skipped()) {
        f32 left = std::max(stock_unlock_seconds(s) - stage_globals.battle_time, 0.0f);
        if (left > 0) {
            bool c4_on_board = s == Stock_Item::C4 && units.n_c4 >= 1;
            // An item with no charges has nothing to unlock, so no wait is given. C4 already on
            // the board is the exception, because Detonate still waits for the unlock time.
            if (stock_left(s) <= SLACK && !c4_on_board) return {};
            return {left, stock_unlock_seconds(s)};
        }
    }
    std::optional<Loadout_Item> l = stock_loadout_item(s);
    if (stock_left(s) <= SLACK && l) {
        f32 r = stock_recharge_left(s);
        if (r > 0) return {r, recharge_period_s(*l)};
    }
    return {};
}

std::string stock_status_text(Stock_Item s) {
    f32 r = stock_recharge_left(s);
    if (r > 0) return std::string(lang_fill("stock.recharging", {{"time", minutes_seconds(r)}}));
    return std::string(lang_get("stock.out_of_stock"));
}

f64 money_round(f64 v) { return std::round(v); }

// Both sides are rounded, so a cost of 100.4 is covered by 100 of money. Money of -0.5 or less
// rounds below 0 and does not cover even a cost of 0.
bool money_covers(f64 cost, f64 money) { return money_round(cost) <= money_round(money); }

bool hud_label_affordable(f32 price, f32 money) { return money_covers(std::max(price, 0.0f), money); }

// Since money_covers compares rounded values, an accepted cost can exceed the money by less than
// 1. Paying 100.4 out of 100 would leave -0.4, which is set to 0 here. Money that was already
// negative is left as it comes out.
void money_take(f64 cost) {
    f32& money = stage_globals.money;
    bool was_solvent = money >= 0;
    money = (f32)((f64)money - cost);
    if (was_solvent && money > -1 && money < 0) money = 0;
}

// Callers must treat true as already paid: the charge or the money is gone when it returns. In a
// state other than Playing and Planning it returns false without a message.
bool stock_spend(Stock_Item s, f32 count, f32 discount, f32 surcharge) {
    Game_State g = game_status.game_state;
    size_t i = (size_t)s;
    if (g == Game_State::Playing) {
        Stage_Globals& st = stage_globals;
        if (count <= stock_left(s) + SLACK) {
            // The sandbox still needs the charges to be there but does not use them up. In a live
            // co-op battle, a use outside the applying of commands is only added to held, which
            // lowers stock_left at once and leaves the stock itself unchanged.
            if (!sandbox()) {
                if (coop_state.battle_live && !coop_state.applying) st.held[i] += count;
                else st.stock[i] = std::max(st.stock[i] - count, 0.0f);
            }
            if (std::optional<Loadout_Item> l = stock_loadout_item(s)) stock_state.used[(size_t)*l] += count;
            return true;
        }
        // Too little raw stock gives the recharge or out-of-stock text. Enough raw stock means
        // that holds or waiting actions have claimed it, so the message says queued.
        error_flash(count > st.stock[i] + SLACK ? stock_status_text(s) : std::string(lang_get("stock.queued")));
        return false;
    }
    if (g != Game_State::Planning) return false;
    // The whole count is charged at the one price valid now: 3 units at 50 with a surcharge of 20
    // and a discount of 30 cost 140. A discount larger than the rest makes it free and never pays
    // money out.
    f64 cost = std::max((f64)surcharge + (f64)count * stock_price(s) - discount, 0.0);
    if (!money_covers(cost, stage_globals.money)) {
        error_flash(lang_get("bar.err.insufficient_funds"));
        return false;
    }
    money_take(cost);
    return true;
}

namespace {
std::array<i64, STOCK_ITEM_COUNT> counts_cache{};
// The all-ones frame number stands for nothing cached, so the first call has to count.
u64 cached_frame = ~0ull;
i64 cached_count = -1, cached_next = -1;
}  // namespace

void stock_counts_drop() { cached_frame = ~0ull; }

// The kept counts hold only while the frame, the unit count and the next unit id are all
// unchanged, so a board edited within a frame is counted again. Unless some item has a rising
// price, every entry except Battleship stays 0, so this cannot serve as a general count of the
// units on the board.
std::array<i64, STOCK_ITEM_COUNT> stock_counts() {
    std::array<i64, STOCK_ITEM_COUNT>& cache = counts_cache;
    u64 frame = app_frame_count();
    if (frame == cached_frame && cached_count == units.count && cached_next == units.next_id) return cache;
    cache.fill(0);
    bool rising = false;
    for (f32 v : config.cost_increase) rising |= v > 0;
    cache[(size_t)Stock_Item::Battleship] = (i64)units.ships.size();
    if (rising) {
        for (int t = 0; t < TOOL_COUNT; ++t) {
            // STOCK_COUNT_TOOLS holds one bit per tool. Battleship is passed over because its
            // count was already taken from the ship list.
            if (!((STOCK_COUNT_TOOLS >> t) & 1) || (Tool)t == Tool::Battleship) continue;
            if ((Tool)t == Tool::Spikes || (Tool)t == Tool::Oil) continue;  // painted cells, not units
            if (std::optional<Stock_Item> item = tool_stock_item((Tool)t)) cache[(size_t)*item] = stock_item_count((Tool)t);
        }
    }
    cached_frame = frame;
    cached_count = units.count;
    cached_next = units.next_id;
    return cache;
}

// The first unit pays no increase. For a whole increase the rounding changes nothing, so the sum
// has a closed form: 4 units at 10 pay 0 + 10 + 20 + 30 = 3 x 10 x 4 / 2 = 60. A fractional one
// must be rounded term by term: 4 units at 2.5 pay 0 + 3 + 5 + 8 = 16, not 15.
f64 stock_increase_sum(f64 inc, i64 count) {
    if (count <= 0) return 0;
    if (inc == std::floor(inc)) return (f64)(count - 1) * inc * (f64)count / 2;
    f64 sum = 0;
    for (i64 j = 0; j < count; ++j) sum += money_round((f64)j * inc);
    return sum;
}

std::array<f32, STOCK_ITEM_COUNT> stock_increase_paid() {
    std::array<f32, STOCK_ITEM_COUNT> out{};
    std::array<i64, STOCK_ITEM_COUNT> n = stock_counts();
    for (int i = 0; i < STOCK_ITEM_COUNT; ++i) {
        // A negative increase counts as none, just as stock_price ignores it.
        f64 inc = std::max(config.cost_increase[i], 0.0f);
        i64 k = n[(size_t)i];
        if (k <= 0 || inc == 0) continue;
        out[(size_t)i] = (f32)stock_increase_sum(inc, k);
    }
    return out;
}

// Builds the array for all items to read one entry, so a caller that needs several should take the
// array form once.
f32 stock_increase_paid(Stock_Item s) { return stock_increase_paid()[(size_t)s]; }

f32 stock_base_price(Stock_Item s) {
    const Config& c = config;
    switch (s) {
        // The Garrison price is computed and not configured, so the labels must be refreshed
        // before bar_price_min is read.
        case Stock_Item::Garrison: garrison_labels_refresh(); return garrison_state.bar_price_min;
        case Stock_Item::Nest: return c.cost_nest;
        case Stock_Item::Mine: return c.cost_mine;
        case Stock_Item::C4: return c.cost_c4;
        case Stock_Item::Sniper: return c.cost_sniper;
        case Stock_Item::Mortar: return c.cost_mortar;
        case Stock_Item::Corridor: return c.cost_evac_corridor;
        case Stock_Item::Hold: return c.cost_evac_hold;
        case Stock_Item::Wall: return c.barricade_cost;
        case Stock_Item::Battleship: return c.cost_battleship;
        case Stock_Item::GasMortar: return c.cost_gas_mortar;
        case Stock_Item::FireMortar: return c.cost_fire_mortar;
        case Stock_Item::Howitzer: return c.cost_howitzer;
        case Stock_Item::MLRS: return c.cost_mlrs;
        case Stock_Item::Railgun: return c.cost_railgun;
        case Stock_Item::ChemMine: return c.cost_chem_mine;
        case Stock_Item::Spikes: return c.cost_spike;
        case Stock_Item::Oil: return c.cost_oil;
        case Stock_Item::Napalm: return c.cost_napalm;
        // The battle abilities and Decoy have no money price.
        default: return 0;
    }
}

// The price of the next unit. With a base of 100 and an increase of 2.5, it is 103 with one on the
// board and 105 with two. The increase is rounded as in stock_increase_sum, so the surcharges paid
// one by one add up to that sum. Garrison takes no increase.
f32 stock_price(Stock_Item s) {
    if (s == Stock_Item::Garrison) return stock_base_price(s);
    f32 base = stock_base_price(s);
    f32 inc = config.cost_increase[(size_t)s];
    if (!(inc > 0)) return base;
    return base + (f32)money_round((f64)stock_counts()[(size_t)s] * inc);
}
