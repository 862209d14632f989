#include "sim/officers.h"

// Not built yet: each step leaves the battle as it is.
bool officers_update(V2, const Params*) { return false; }
