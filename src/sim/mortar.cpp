#include "sim/mortar.h"

// Not built yet: each step leaves the battle as it is.
bool mortars_update(V2, const Params*) { return false; }
