/*
 * Gives the battle end's tally step an empty body.
 */
#include "campaign/battle_end_standins.h"

void run_tallies_stage_pending() {}
