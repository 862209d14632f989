// The texts of the loadout's cards: names and descriptions of the battle
// abilities and planning units, the level and recharge lines, the price of a
// planning unit, and the card record (name, description, price, status and
// the flags that colour a card and say whether it can be taken).
// Entry points: loadout_item_name, loadout_desc_key, unit_name_key,
// loadout_unit_text, loadout_card_level_text, loadout_recharge_text,
// tool_price_text, loadout_card_text, perk_name_key.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/perks.h"
#include "core/tools.h"

std::string loadout_item_name(u8 item);   // "?" past the last ability
std::string loadout_desc_key(u8 item);    // the localized description; empty past the last
std::string unit_name_key(Tool t);        // a planning unit's name, else its tool name
std::string loadout_unit_text(Tool t);    // a planning unit's description, else empty
std::string perk_name_key(Perk p);        // the perk's localized name
// "n/max" style level text (card: the card's wording, else the list's).
std::string loadout_card_level_text(u8 item, bool card);
// What one charge gives: the recharge time, or the charges per battle.
std::string loadout_recharge_text(u8 item);
// The money price of a planning unit ("$300"), empty for tools without one.
std::string tool_price_text(Tool t);

struct Loadout_Card_Text {
    std::string name;
    std::string desc;
    std::string cost;       // empty for locked cards and perks
    std::string status;
    bool equipped = false;  // on its roster / has levels / in a perk slot
    bool can_add = false;   // taking the card now would succeed
    bool in_slot = false;   // like equipped, also for a locked card
    bool dim = false;       // locked, or an ability the SP left cannot start
    i64 slot = -1;          // the slot holding it
    bool locked = false;
};

// kind 0: planning unit (tool), 1: battle ability (the item's tool), 2: perk (perk).
Loadout_Card_Text loadout_card_text(u8 kind, Tool tool, Perk perk);
