#include "campaign/plan_standins.h"

void plan_lay(const Plan_Snapshot&) {}
void undo_clear_board() {}
