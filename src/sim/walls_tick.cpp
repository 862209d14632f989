#include "sim/walls_tick.h"

// Not built yet: each step leaves the battle as it is.
bool walls_tick(V2, const Params*) { return false; }
