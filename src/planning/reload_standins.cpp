/*
 * Reports a grant of zero on every call, reading no state.
 */
#include "planning/reload_standins.h"

f32 player_money_grant() { return 0; }
