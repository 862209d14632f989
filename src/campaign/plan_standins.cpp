/*
 * Gives the call an empty body, so running it changes nothing.
 */
#include "campaign/plan_standins.h"

void undo_clear_board() {}
