#include "sim/guns.h"

// Not built yet: each step leaves the battle as it is.
bool guns_fire(V2, const Params*) { return false; }
bool pending_deaths_step(const Params*) { return false; }
