// Stand-ins for what READY and the battle extras call of work not built yet:
// the plan snapshot and plan file, the perk locks, the
// carried-plan test, the painted traps laid into the world and the session
// log's outbreak event. Each does nothing or gives the
// neutral answer (no carried plan).
// Entry points: the procedures below.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/stock.h"

void snapshot_placements();
void persist_prep();
void perk_slots_lock();
bool carry_count();
void traps_lay_battle();
void sesslog_outbreak_event(u32 seed);
