#include "sim/field_upkeep.h"

// Not built yet: each step leaves the battle as it is.
void field_upkeep(V2, const Params*) {}
