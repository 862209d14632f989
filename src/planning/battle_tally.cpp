/*
 * Defines the one shared tally, with every amount starting at zero.
 */
#include "planning/battle_tally.h"

Battle_Stock_Tally battle_stock_tally;
