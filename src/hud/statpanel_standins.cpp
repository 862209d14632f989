#include "hud/statpanel_standins.h"

void c4_detonate_cmd(i64) {}
void detonate_group_queue(const std::vector<i64>&) {}
bool unit_level_up(i64, V2) { return false; }
bool unit_level_down(i64) { return false; }
