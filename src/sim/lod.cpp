#include "sim/lod.h"

// Not built yet: each step leaves the battle as it is.
void lod_update(V2, const Params*) {}
