#include "planning/loadout_standins.h"

bool coop_guest_owns_tower(i64) { return false; }
Perk_Slot_View perk_slot_get(i64) { return {}; }
bool perk_slot_toggle(i64) { return false; }
bool perk_slot_put(i64, Perk) { return false; }
std::string perk_text(Perk) { return {}; }
