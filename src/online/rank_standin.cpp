/*
 * Accepts a battle's outcome and does nothing with it.
 */
#include "online/rank_standin.h"

void usage_battle_end(bool, f32) {}
