#include "planning/ready_standins.h"

f32 stock_unlock_seconds(Stock_Item) { return 0; }
void snapshot_placements() {}
void persist_prep() {}
void battle_bar_sync() {}
void perk_slots_lock() {}
void tips_battle_begin() {}
bool carry_count() { return false; }
f32 stock_increase_paid(Stock_Item) { return 0; }
void traps_lay_battle() {}
void sesslog_outbreak_event(u32) {}
