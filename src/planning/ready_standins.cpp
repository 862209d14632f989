#include "planning/ready_standins.h"

void traps_lay_battle() {}
void sesslog_outbreak_event(u32) {}
