// Stand-in for the battle's stock tally (what READY's records and each
// launch will keep per stock item): the deployed count the battle-stats
// panel divides kills by. Until READY records the plan and the launchers
// count their uses, the count is what the unit table holds of the item now.
// Entry point: battle_stock_deployed.
#pragma once
#include "core/base.h"
#include "core/stock.h"

// Units placed at READY plus each use since (here: the live placed count;
// 0 for items the unit table does not hold).
i64 battle_stock_deployed(Stock_Item item);
