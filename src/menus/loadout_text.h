// The texts of the loadout's cards: the level and recharge lines, the price
// of a planning unit, and the card record (name, description, price, status
// and the flags that colour a card and say whether it can be taken). The
// items' names and descriptions are planning/loadout_names.h's.
// Entry points: loadout_card_level_text, loadout_recharge_text,
// tool_price_text, loadout_card_text.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/perks.h"
#include "core/tools.h"
#include "planning/loadout_names.h"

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
