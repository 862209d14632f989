// Stand-ins for what READY and the battle extras call of work not built yet:
// the painted traps laid into the world and the session log's outbreak
// event. Each does nothing.
// Entry points: the procedures below.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/stock.h"

void sesslog_outbreak_event(u32 seed);
