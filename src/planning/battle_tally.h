// What the battle's stock cost, item by item, kept from READY on and during
// the battle: READY fills it from the plan and each battle ability's use adds
// to it. The end screen lists and sorts by it; the battle statistics divide
// by its deployed counts.
// Entry point: battle_stock_tally.
#pragma once
#include <array>

#include "core/base.h"
#include "core/stock.h"

struct Battle_Stock_Tally {
    std::array<f32, STOCK_ITEM_COUNT> money = {};     // money spent per Stock_Item
    std::array<i64, STOCK_ITEM_COUNT> sp = {};        // skill points spent
    std::array<i64, STOCK_ITEM_COUNT> deployed = {};  // units placed at READY plus each battle-ability use
};
extern Battle_Stock_Tally battle_stock_tally;
