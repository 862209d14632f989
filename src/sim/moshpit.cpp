#include "sim/moshpit.h"

// Not built yet: each step leaves the battle as it is.
bool mosh_update(V2, const Params*) { return false; }
