#include "sim/field_upkeep.h"

// Not built yet: each step leaves the battle as it is.
void field_upkeep(Vec2, const Params*) {}
