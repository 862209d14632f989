#include "sim/moshpit.h"

// Not built yet: each step leaves the battle as it is.
bool mosh_update(Vec2, const Params*) { return false; }
