#include "campaign/plan_standins.h"

void plan_lay(const Plan_Snapshot&) {}
f64 board_value_total() { return 0; }
void undo_clear_board() {}
