#include "campaign/stage.h"

#include <utility>

Stage_Globals stage_globals;

void stage_globals_swap() { std::swap(stage_globals.stock, stage_globals.other_stock); }
