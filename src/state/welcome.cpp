/*
 * Holds the one welcome record, which starts with nothing pending.
 */
#include "state/welcome.h"

Welcome_State welcome_state;
