#include "sim/explosive.h"

// Not built yet: each step leaves the battle as it is.
bool explosive_update(V2, const Params*) { return false; }
