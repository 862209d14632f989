#include "planning/ready_standins.h"

void perk_slots_lock() {}
void traps_lay_battle() {}
void sesslog_outbreak_event(u32) {}
