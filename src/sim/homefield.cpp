#include "sim/homefield.h"

// Not built yet: each step leaves the battle as it is.
void home_fields_update(const Params*) {}
