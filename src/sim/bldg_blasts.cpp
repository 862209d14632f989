#include "sim/bldg_blasts.h"

// Not built yet: each step leaves the battle as it is.
bool bldg_blasts_update(V2, const Params*, i64, i64, i64) { return false; }
