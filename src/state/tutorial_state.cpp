/*
 * Holds the shared event word and driver's record, starting at their defaults.
 */
#include "state/tutorial_state.h"

u32 tut_actions = 0;
Tutorial_State tutorial_state;
