#include "globe/daily.h"
#include "campaign/scenario_list.h"
#include "campaign/unlocks.h"
#include "menus/menu_actions.h"

bool daily_unlocked() {
    if (!unlock_state.active) return true;
    for (size_t i = 0; i < scenario_list.size(); ++i)
        if (daily_game_campaign(scenario_list[i]) && mm_entry_finished((i64)i)) return true;
    return false;
}
