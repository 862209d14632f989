#include "state/daily_state.h"

Daily_State daily_state;

Tool daily_roster_slot(i64) { return Tool::None; }
bool daily_perk_rolled(Perk) { return false; }
const Challenge_Lists* challenge_lists() { return nullptr; }
