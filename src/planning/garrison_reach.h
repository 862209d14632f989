// A garrison's post reach from its building: it grows with the building's
// width (the square root of its footprint) up to a cap, and never falls below
// the building's own radius plus the base reach. After a configuration load
// the reaches, the building classes and the camera's zoom range follow the
// new values.
// Entry points: bldg_radius, garrison_post_reach, garrison_reprice_reaches.
#pragma once
#include "core/base.h"

// The largest distance from the building's stand point to a vertex of its
// outline; 0 without vertices or for an index out of range.
f32 bldg_radius(i64 building);
// The reach of a garrison posted on the building, by the [garrison] range keys.
f32 garrison_post_reach(i64 building);
// After a configuration load: the classes matched again (picks kept, no
// charge), every garrison post's reach recomputed, the camera zoom held to
// its range.
void garrison_reprice_reaches();
