/*
 * Returns a default hover: building -1, ability None.
 */
#include "draw/abtip_standins.h"

Abtip_Hover abtip_hover() { return {}; }
