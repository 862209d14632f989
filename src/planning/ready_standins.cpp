/*
 * Gives the outbreak event an empty body that ignores its seed.
 */
#include "planning/ready_standins.h"

void sesslog_outbreak_event(u32) {}
