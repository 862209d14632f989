#include "sim/evac.h"

// Not built yet: each step leaves the battle as it is.
void evac_field_update(const Params*) {}
