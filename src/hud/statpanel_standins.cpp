/*
 * Both functions ignore their argument and return at once.
 */
#include "hud/statpanel_standins.h"

void c4_detonate_cmd(i64) {}
void detonate_group_queue(const std::vector<i64>&) {}
