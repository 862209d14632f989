#include "sim/cure.h"

// Not built yet: each step leaves the battle as it is.
bool cure_update(V2, const Params*) { return false; }
