#include "planning/ready_standins.h"

void snapshot_placements() {}
void persist_prep() {}
void perk_slots_lock() {}
bool carry_count() { return false; }
void traps_lay_battle() {}
void sesslog_outbreak_event(u32) {}
