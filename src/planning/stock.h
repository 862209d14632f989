// Stock and stock checks: whether a tool may be used right now and why not,
// the spending of an item (a charge in battle, money while planning), the
// battle abilities' unlock waits and recharges, and the planning items'
// counts and rising prices.
// Entry points: tool_stock_status and stock_use_check (the tools, before they
// arm or act), stock_spend (the placements, once valid), stock_price,
// stock_base_price, stock_counts, stock_increase_paid (the toolbar, the board
// value), money_round and money_covers (every funds test; hud_label_affordable
// for the price tags).
#pragma once
#include <array>
#include <optional>
#include <string>

#include "core/base.h"
#include "core/loadout.h"
#include "core/stock.h"
#include "core/tools.h"

enum class Stock_Status : u8 { Usable, Battle_Ended, Battle_Only, Planning_Only, Out_Of_Stock, Queued, Locked };

// The charges themselves (left, and held by lockstep commands not yet fired)
// are stage_globals.stock and .held, which co-op swaps and hashes.
struct Stock_State {
    std::array<i64, LOADOUT_ITEM_COUNT> recharge_ticks{}; // ticks the running recharge has run
    bool unlocks_skipped = false;  // the console's "unlock strikes": no item waits for its unlock time until planning
    std::array<f32, LOADOUT_ITEM_COUNT> used{};           // charges spent in this battle
};
extern Stock_State stock_state;

// The item a tool draws on (SafeZone draws on Wall, Detonate on C4); none for None and Paint.
std::optional<Stock_Item> tool_stock_item(Tool t);
// The battle ability an item belongs to; none for the planning items and Decoy.
std::optional<Loadout_Item> stock_loadout_item(Stock_Item s);
bool stock_is_battle_item(Stock_Item s);
// The battle ability's loadout level, and the charges that level sends into
// the battle (a recharging ability starts with one).
i64 loadout_level(Loadout_Item l);
f32 loadout_item_charges(Loadout_Item l);
// The charges an ability brings into the battle at loadout level n.
f32 loadout_charges_at(Loadout_Item l, i64 n);

Stock_Status tool_stock_status(Tool t);
// Flashes the reason of a status other than Usable, with the deny sound.
void stock_use_check(Tool t, Stock_Status status);
f32 stock_left(Stock_Item s);
f32 stock_unlock_seconds(Stock_Item s);
f32 stock_recharge_left(Stock_Item s);
struct Stock_Wait {
    f32 left = 0, total = 0;
};
Stock_Wait stock_wait_left(Stock_Item s);
// The first battle ability of the default bar (Bomber, Missile, Cluster,
// Firebomb, Stungas, Cure, Heli, APC, Police, CallArms) with a charge left and
// its unlock wait over; with fresh_only, also not used yet in this battle.
std::optional<Loadout_Item> stock_first_ready_slot(bool fresh_only);
std::string stock_status_text(Stock_Item s);
// Spends count of the item: charges in battle, money while planning
// (surcharge + count x price - discount, not below 0). False, with the
// reason flashed, when it cannot.
bool stock_spend(Stock_Item s, f32 count, f32 discount, f32 surcharge);

// Units on the board per item (kept for the rest of the frame).
std::array<i64, STOCK_ITEM_COUNT> stock_counts();
// Forgets the kept counts (a new board within one frame).
void stock_counts_drop();
// The rising-price surcharge the units on the board have paid, per item.
// The price increases paid for `count` of an item rising by `inc` each: the
// sum of round(m x inc) for m = 0 .. count - 1.
f64 stock_increase_sum(f64 inc, i64 count);
std::array<f32, STOCK_ITEM_COUNT> stock_increase_paid();
f32 stock_increase_paid(Stock_Item s);
f32 stock_price(Stock_Item s);
f32 stock_base_price(Stock_Item s);
// Money rounded to whole units, halves away from zero.
f64 money_round(f64 v);
// The money covers the cost once both are rounded to whole units.
bool money_covers(f64 cost, f64 money);
// A price tag's test: round(max(price, 0)) <= round(money), halves away from zero.
bool hud_label_affordable(f32 price, f32 money);
// Takes a cost from the money: a result between -1 and 0 from money that was
// not below 0 becomes exactly 0.
void money_take(f64 cost);
