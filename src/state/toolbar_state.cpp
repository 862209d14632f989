/*
 * Holds the one toolbar flag; the bar starts out shown.
 */
#include "state/toolbar_state.h"

bool toolbar_hidden = false;
