/*
 * Defines the stage's shared globals and exchanges both players' battle kits in place, so a second
 * call undoes the first.
 */
#include "campaign/stage.h"

#include <utility>

#include "abilities/tick_extras.h"
#include "campaign/campaign.h"

Stage_Globals stage_globals;

void stage_globals_swap() {
    Stage_Globals& g = stage_globals;
    std::swap(g.stock, g.other_stock);
    std::swap(campaign_run.loadout, g.other_loadout);
    std::swap(battle_extras.ability_use_counts, battle_extras.other_use_counts);
}
